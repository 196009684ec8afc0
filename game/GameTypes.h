#pragma once

// Registers the game's component classes, so that templates can name them.
void registerGameTypes();
