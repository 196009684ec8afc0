#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// The page that holds the game in a browser: its canvas, its address and its gestures. Only the
// web build has it.
namespace eng::web {

// The canvas as the page lays it out, in device pixels (its CSS size times the device pixel
// ratio), so that a picture of that size is drawn one pixel to a screen pixel.
struct CanvasPixels {
  int width = 0;
  int height = 0;
};
CanvasPixels canvasPixels();

// Gives the window of `windowId` a backing store of canvasPixels(), so that it follows the
// page's resizes and rotations and stays sharp. With `pictureFollows` the screen (the picture
// the UI lays out for) takes that size too; otherwise the picture keeps its size and is
// letter-boxed into the canvas.
void fitWindowToCanvas(uint32_t windowId, bool pictureFollows);

// Where a point of the picture (origin bottom-left, in picture pixels) is on the page, in CSS
// pixels from the top-left corner of the page's viewport.
struct PagePoint {
  double x = 0;
  double y = 0;
};
PagePoint pagePointOf(uint32_t windowId, float pictureX, float pictureY);

// Calls `wake` from inside each event the page hands the game (a touch, a click, a key, a
// resize), so that a loop that asks for no frames while nothing changes can start again.
// `resized` is set when the canvas changed its size and has to be fitted again.
void onPageEvent(std::function<void(bool resized)> wake);

// The browser's back gesture (its history's back) as the back key of a phone: the page keeps
// an entry of its own in the history, and going back from it presses the back key and puts the
// entry there again. Escape is the back key already.
void useBackGestureAsBackKey();

// Browsers start sound only after a gesture: the first tap, click or key resumes the page's
// audio.
void resumeSoundOnFirstGesture();

// One line for the player: to the console and into the page's message area.
void showLine(const std::string& line);
// The first frame is there: the page takes its loading indicator away.
void firstFrameShown();

// The parameters of the page's address, in order, decoded.
std::vector<std::pair<std::string, std::string>> addressParameters();

}  // namespace eng::web
