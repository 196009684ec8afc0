#pragma once

namespace eng {
class SceneManager;
}

// The demonstration scene "Demo", which the player opens until the game's own scenes exist: the
// generated tiles in a grid, a Chinese and an English line, a filled bar, a button that answers
// a tap with a bounce and a sound, and the background music.
void addDemoScene(eng::SceneManager& scenes);
