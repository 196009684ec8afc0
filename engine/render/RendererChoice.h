#pragma once

#include <string>
#include <string_view>

namespace eng {

// The renderer a window draws with. Auto takes the accelerated one only where a graphics
// processor draws for the display: a GL driver that rasterises in software costs far more
// start-up time, memory and threads than SDL's own software renderer, and is slower at it.
enum class RendererKind { Auto, Software, Accelerated };

struct RendererChoice {
  bool accelerated = false;
  std::string reason;  // a few words for the log
};

// The choice for a window on `videoDriver` (SDL's name of it).
RendererChoice chooseRenderer(RendererKind asked, std::string_view videoDriver);

}  // namespace eng
