#pragma once

namespace eng {

// Registers the UI components under their class names ("Image", "Button", ...) for templates.
void registerUiComponents();

}  // namespace eng
