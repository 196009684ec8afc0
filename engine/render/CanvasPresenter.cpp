/*
 * Copies the changed boxes of a picture from the program's memory to the page's canvas, reordering
 * the colour bytes. When sizes match, boxes go straight there; otherwise they update a
 * picture-sized canvas, which is then drawn scaled and centred. That canvas and the 2D context are
 * kept on Module between calls.
 */
#include "engine/render/CanvasPresenter.h"

#include <emscripten.h>

namespace eng::web {

// Boxes must lie within the picture: nothing clips them before its pixels are read.
void presentOnCanvas(const SDL_Surface& picture, const std::vector<SDL_Rect>& damage, bool whole) {
  static_assert(sizeof(SDL_Rect) == 4 * sizeof(int), "read as four integers a box");
  // clang-format off
  EM_ASM({
    const pixels = $0 >> 2;
    const rowPixels = $1 >> 2;
    const width = $2;
    const height = $3;
    const boxes = $4 >> 2;
    const count = $5;
    const canvas = Module["canvas"];
    if (!Module["pondroCanvas2d"]) Module["pondroCanvas2d"] = canvas.getContext("2d");
    const screen = Module["pondroCanvas2d"];
    const direct = canvas.width === width && canvas.height === height;
    let into = screen;
    if (!direct) {
      let kept = Module["pondroPicture"];
      if (!kept || kept.width !== width || kept.height !== height) {
        // A new canvas starts blank, so this call's damage must cover the whole picture.
        kept = document.createElement("canvas");
        kept.width = width;
        kept.height = height;
        Module["pondroPicture"] = kept;
      }
      into = kept.getContext("2d");
    }
    for (let i = 0; i < count; ++i) {
      const x = HEAP32[boxes + 4 * i];
      const y = HEAP32[boxes + 4 * i + 1];
      const w = HEAP32[boxes + 4 * i + 2];
      const h = HEAP32[boxes + 4 * i + 3];
      // createImageData throws when a side is zero.
      if (w <= 0 || h <= 0) continue;
      const image = into.createImageData(w, h);
      const out = new Uint32Array(image.data.buffer);
      for (let row = 0; row < h; ++row) {
        const from = pixels + (y + row) * rowPixels + x;
        const to = row * w;
        for (let column = 0; column < w; ++column) {
          const pixel = HEAPU32[from + column];
          // 0x00112233 becomes 0xff332211, in little-endian memory the bytes 11 22 33 ff: red,
          // green, blue, opaque alpha.
          out[to + column] = 0xff000000 | ((pixel & 0xff) << 16) | (pixel & 0xff00) | ((pixel >>> 16) & 0xff);
        }
      }
      into.putImageData(image, x, y);
    }
    if (!direct) {
      // A 320x480 picture on an 800x960 canvas gets min(2.5, 2) = 2: 640x960, with 80 pixels left
      // on either side.
      const scale = Math.min(canvas.width / width, canvas.height / height);
      const shownWidth = Math.round(width * scale);
      const shownHeight = Math.round(height * scale);
      if ($6) {
        screen.fillStyle = "#000";
        screen.fillRect(0, 0, canvas.width, canvas.height);
      }
      screen.drawImage(Module["pondroPicture"], Math.floor((canvas.width - shownWidth) / 2),
                       Math.floor((canvas.height - shownHeight) / 2), shownWidth, shownHeight);
    }
  }, picture.pixels, picture.pitch, picture.w, picture.h, damage.data(), static_cast<int>(damage.size()), whole ? 1 : 0);
  // clang-format on
}

}  // namespace eng::web
