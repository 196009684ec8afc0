#pragma once

namespace eng {

// Registers every component class and asset loader of the engine, so that templates can name
// them. Call once before the first template is read; calling again changes nothing.
void registerEngineTypes();

}  // namespace eng
