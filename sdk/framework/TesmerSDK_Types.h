#pragma once

// Registers the SDK framework's components that templates may name (the panel base, the toast,
// the screen-fit and click-through helpers).
void registerSdkFrameworkTypes();
