#pragma once

#include "tools/assetgen/Synth.h"

namespace assetgen {

// The background music: a gentle tune of eight bars over pad, bass and a music-box arpeggio,
// 19.2 seconds that loop seamlessly.
Track backgroundMusic();

}  // namespace assetgen
