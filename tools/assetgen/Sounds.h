#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

struct NamedSound {
  std::string name;
  std::vector<int16_t> pcm;  // mono, 16-bit, at kSampleRate
};

// Every sound the game plays by name: the short effects (each under two seconds) and the
// looping background music "BGM". Written as G1_Pondro/audio/NAME.wav.
std::vector<NamedSound> synthesiseSounds();

}  // namespace assetgen
