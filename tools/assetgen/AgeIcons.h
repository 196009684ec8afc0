#pragma once

#include <filesystem>
#include <optional>
#include <vector>

#include "tools/assetgen/UiSprites.h"

namespace assetgen {

// The age-rating icons "age8", "age12" and "age16": a rounded badge in the rating's colour
// (green, blue, gold) with the age and "适龄提示" in the UI font, in the glossy style of the UI
// kit; "age8_en", "age12_en" and "age16_en" say "Age Rating" instead. Written as TesmerSDK/image/ageAppropriate/NAME.png; none when the font cannot be used.
std::optional<std::vector<NamedPicture>> drawAgeIcons(const std::filesystem::path& uiFont);

}  // namespace assetgen
