#pragma once

#include <filesystem>

namespace assetgen {

// The privacy entry icon "ysxy": a glossy blue shield with a white tick on a cream disc, in the
// style of the UI kit. Written as TesmerSDK/image/ysxy.png under `out`; false (logged) when it
// cannot be written.
bool writePrivacyIcon(const std::filesystem::path& out);

}  // namespace assetgen
