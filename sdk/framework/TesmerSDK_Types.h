#pragma once

// Registers the SDK framework's components that templates may name (the panel base, the toast,
// the coin label and flight, the screen-fit and click-through helpers).
void registerSdkFrameworkTypes();
