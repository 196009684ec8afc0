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

// Whether a GL driver that names itself `glRenderer` (GL_RENDERER) draws on the processor rather
// than on a graphics processor.
bool isSoftwareRasteriser(std::string_view glRenderer);
// Logs one warning when the GL context current now is such a driver: for a renderer that was
// asked for by name, which auto would not have taken.
void warnOfSoftwareRasteriser();

}  // namespace eng
