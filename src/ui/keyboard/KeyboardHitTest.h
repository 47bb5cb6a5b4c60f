#pragma once
// The keyboard's hit test: which view key lies under a point of the view, and the velocity that the
// point's height in the key gives.
//
// The key band is split at two thirds of its height: the lower zone is all white keys; in the upper
// zone the black keys sit between them. With the white keys reaching up between the black ones
// (useWhiteBetweenBlack, the normal case) the upper zone of a white key is cut by the thresholds
// below; without it the whole upper zone belongs to the black keys.

#include "ui/ModelGeometry.h"

namespace fenz::ui {

// Where the upper zone of each white key (C, D, E, F, G, A, B) turns into the black key to its left
// (f below the left threshold) or to its right (f above the right one), f the point's place across
// the white key from 0 to 1. kNoThreshold: no black key on that side.
struct UpperZoneThresholds {
  float left;
  float right;
};
constexpr float kNoThreshold = -1.0f;
constexpr UpperZoneThresholds kUpperZoneThresholds[7] = {
    {kNoThreshold, 0.651f}, {0.174f, 0.825f}, {0.348f, kNoThreshold}, {kNoThreshold, 0.608f},
    {0.13f, 0.738f},        {0.261f, 0.869f}, {0.392f, kNoThreshold},
};

// The semitone of each white key of the octave.
constexpr int kWhiteSemitones[7] = {0, 2, 4, 5, 7, 9, 11};

// The lower zone starts this far down the key band.
constexpr float kLowerZone = 0.666f;
// The fixed velocity of touches while velocity is off (before the curve) and of pressKey(key, source).
constexpr float kFixedVelocity = 0.75f;

struct KeyHitModes {
  bool useVelocity = true;
  bool useWhiteBetweenBlack = true;
};

// What the hit test needs of the view.
struct KeyHitGeometry {
  float whiteKeyWidth = 0.0f;
  float viewWidth = 0.0f;
  float viewHeight = 0.0f;
  float relKeysHeight = 1.0f;
  int octaveDelta = 0;
};

struct KeyHit {
  int viewKey = 0;
  float velocity = 0.0f;
};

// The view key under p and its velocity. A point left or right of the view counts as the nearest
// white key's edge, so a drag past either end (a mouse grab keeps reporting it) never leaves the
// view's keys.
KeyHit calcKeyForPoint(ModelPoint p, const KeyHitGeometry& g, KeyHitModes modes);

// The velocity curve: yRel is the point's height in the key band (0 top, 1 bottom).
float keyHitVelocity(float yRel, bool blackKey, KeyHitModes modes);

}  // namespace fenz::ui
