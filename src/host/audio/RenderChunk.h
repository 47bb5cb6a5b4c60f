#pragma once
// How the render callback cuts an output buffer into engine blocks. The engine renders whole
// event rasters of at most 256 frames, so every event falls on a block boundary; whatever is left
// of a buffer that is not a whole raster is served from one raster rendered ahead into the
// hang-over buffer, whose remaining frames open the next output buffer.

#include <cstdint>

inline constexpr uint32_t kMaxRenderChunk = 256;

struct RenderChunk {
  uint32_t frames;    // engine frames to render: a whole number of rasters
  bool intoHangOver;  // rendered ahead: only the first `left` frames go out now
};

// The next block for an output buffer with `left` frames still to fill (left > 0).
inline RenderChunk chooseRenderChunk(uint32_t left, uint32_t raster) {
  if (left >= kMaxRenderChunk) return {kMaxRenderChunk, false};
  if (raster > left) return {raster, true};
  return {left - left % raster, false};
}
