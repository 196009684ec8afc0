#pragma once

#include <functional>
#include <string>

namespace eng {
class Component;
class Node;
}  // namespace eng

// The back key (Escape, a phone's back button) on a screen goes to what is in front of it:
// - an open dialog closes itself, as its close button would (the dialog base hears the key);
// - any other panel over the screen's canvas gets its "close" command, as from its close button
//   (one without a close button keeps the key);
// - with nothing in front, the screen opens its own dialog by name over its canvas: the home asks
//   whether to quit, the board pauses in the settings. A press while that dialog is still loading
//   opens no second one.
// The nodes the canvas holds when the screen listens are the screen's own layout, never a panel.
namespace G1_Pondro_BackKey {

// Listens to the back key for as long as `screen` lives; `screen` sits on the scene's canvas.
// `opened` receives the node of `dialog` once it is there.
void listen(eng::Component& screen, std::string dialog, std::function<void(eng::Node*)> opened = {});

}  // namespace G1_Pondro_BackKey
