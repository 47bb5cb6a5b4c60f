#pragma once
// The four ways a screen can be turned. The program runs in landscape; the application delegate
// decides whether screens follow the device.

enum class InterfaceOrientation { kPortrait = 1, kPortraitUpsideDown = 2, kLandscapeRight = 3, kLandscapeLeft = 4 };
