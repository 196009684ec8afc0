#pragma once

// Build-time identifiers and layout of the application; returns to its first values on
// World::reset().
class TesmerSDK_ConfigData {
 public:
  // Portrait layout of the SDK's canvas and toasts.
  static bool isVertical;
};
