#pragma once

#include <SDL.h>

#include <vector>

namespace eng::web {

// Shows a software picture (XRGB8888) on the page's canvas: only the boxes that changed, copied
// straight from the picture's pixels, or the whole picture letter-boxed when the canvas has
// another size. SDL's own frame buffer in a page copies the whole canvas on every update,
// which at a phone's pixel ratio costs more than the frame it shows.
void presentOnCanvas(const SDL_Surface& picture, const std::vector<SDL_Rect>& damage, bool whole);

}  // namespace eng::web
