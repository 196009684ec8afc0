#pragma once

// How the SDK's coin flight moves its coins: spread out in a ring, then fly to the target; or
// pop up at random places of a grid, then fly.
enum class TesmerSDK_CoinAniNodeType { Spread = 0, ScalToRandomPos = 1 };
