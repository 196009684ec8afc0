#pragma once

// Registers every component class that the player's templates may name: the engine's, the SDK
// examples' and the game's. The player calls it once at start; so do the tests that load the
// whole resource tree, so that both know the same classes.
void registerPlayerTypes();
