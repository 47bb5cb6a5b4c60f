/*
 * Turns frames, points and keys into positions on the recording view's face and back, holding no
 * state of its own. A caller first derives framesPerStep from the take's length and the column
 * count, then passes that same value to the conversions, the loop functions and the roll.
 * loopMarker builds a marker, pickLoopHandle chooses an edge of it, dragLoopHandle returns a moved
 * copy and loopFramesOf turns that back into frames.
 */
#include "media/recview/RecViewGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fenz::media {

namespace {

// framesPerStep as every conversion uses it: a step of no length (or no number) counts as one
// frame, so nothing divides by zero.
double usableStep(double framesPerStep) {
  return std::isfinite(framesPerStep) && framesPerStep > 0.0 ? framesPerStep : 1.0;
}

// A v that is no number gives lo, because both comparisons with it are false. If hi is below lo,
// lo wins.
double clampTo(double v, double lo, double hi) {
  return std::max(lo, std::min(v, hi));
}

// Casting a double outside the range of int64_t is undefined, so the value is held within half
// that range first and infinities and NaN become 0.
int64_t truncated(double v) {
  if (!std::isfinite(v)) return 0;
  constexpr double kMax = static_cast<double>(std::numeric_limits<int64_t>::max() / 2);
  return static_cast<int64_t>(clampTo(v, -kMax, kMax));
}

}  // namespace

int overviewDataLength(const RecGeometry& g) {
  const double w = g.innerWidth();
  return w >= 1.0 ? static_cast<int>(w) : 1;
}

double waveFramesPerStep(int64_t frames, int steps) {
  if (frames <= 0 || steps <= 0) return 1.0;
  return static_cast<double>(frames) / static_cast<double>(steps);
}

double seqFramesPerStep(int64_t firstEvent, int64_t lastEvent, double sampleRate, int steps) {
  // A missing or senseless rate falls back to 44,100, which keeps the tail finite and positive.
  const double rate = std::isfinite(sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
  const int64_t tail = static_cast<int64_t>(rate * kRollTailSeconds);
  // Both end events count, hence the + 1. For events 0 to 44,099 at 44,100 Hz over 300 steps, the
  // span is 44,100 + 33,075 = 77,175 frames, or 257.25 per step.
  const int64_t span = std::max<int64_t>(lastEvent + 1 - firstEvent, 1) + tail;
  return usableStep(static_cast<double>(span) / static_cast<double>(std::max(steps, 1)));
}

double xOfFrame(int64_t frame, double framesPerStep) {
  return static_cast<double>(frame) / usableStep(framesPerStep);
}

int64_t frameAtX(double x, double framesPerStep) {
  return truncated(usableStep(framesPerStep) * x);
}

QRectF playLineFrame(const RecGeometry& g, int linePos) {
  return QRectF(linePos, 0.0, kPlayLineWidth, g.innerHeight());
}

QRectF progressOutline(const RecGeometry& g) {
  // A face narrower than both margins gets a bar of no width, not a negative one.
  const double w = std::max(g.innerWidth() - 2.0 * kProgressMargin, 0.0);
  return QRectF(kProgressMargin, g.innerHeight() / 2.0 - kProgressHeight / 2.0, w, kProgressHeight);
}

QRectF progressBar(const RecGeometry& g, double progress) {
  QRectF r = progressOutline(g);
  const double p = std::isfinite(progress) ? clampTo(progress, 0.0, 1.0) : 0.0;
  r.setWidth(r.width() * p);
  return r;
}

LoopMarker loopMarker(const RecGeometry& g, int64_t left, int64_t right, double framesPerStep) {
  const double limit = g.innerWidth();
  LoopMarker m;
  m.leftX = clampTo(xOfFrame(left, framesPerStep), 0.0, limit);
  // The lower bound is leftX, so a right offset before the left one gives an empty area at leftX.
  m.rightX = clampTo(xOfFrame(right, framesPerStep), m.leftX, limit);
  m.area = QRectF(m.leftX, 0.0, m.rightX - m.leftX, g.innerHeight());
  return m;
}

QRectF leftHandleFrame(const RecGeometry& g, const LoopMarker& m) {
  return QRectF(m.leftHandleX(), 0.0, kHandleWidth, g.innerHeight());
}

QRectF rightHandleFrame(const RecGeometry& g, const LoopMarker& m) {
  return QRectF(m.rightHandleX(), 0.0, kHandleWidth, g.innerHeight());
}

LoopHandle pickLoopHandle(bool loopShown, const LoopMarker& m, double x) {
  if (!loopShown) return LoopHandle::kNone;
  const double dl = std::abs(m.leftX - x);
  const double dr = std::abs(m.rightX - x);
  // Distances run to the edges, not to the drawn handles. With edges at 100 and 140, a touch at
  // 115 (15 against 25) takes the left one, and one at 120 takes neither.
  if (dl <= kHandleReach && dl < dr) return LoopHandle::kLeft;
  if (dr <= kHandleReach && dr < dl) return LoopHandle::kRight;
  return LoopHandle::kNone;
}

LoopMarker dragLoopHandle(const RecGeometry& g, const LoopMarker& m, LoopHandle handle, double x) {
  LoopMarker out = m;
  if (handle == LoopHandle::kLeft) {
    double left = x;
    if (x < 0.0) {
      left = 0.0;
    } else if (x > m.rightX - kHandleWidth) {
      left = m.rightX - kHandleWidth;
    }
    // The area keeps its right edge.
    const double width = m.area.x() + m.area.width() - left;
    out.leftX = left;
    out.rightX = left + width;
  } else if (handle == LoopHandle::kRight) {
    const double limit = g.innerWidth();
    double right = x;
    if (x > limit) {
      right = limit;
    } else if (x < m.leftX + kHandleWidth) {
      right = m.leftX + kHandleWidth;
    }
    out.leftX = m.area.x();
    out.rightX = right;
  } else {
    return out;
  }
  out.area = QRectF(out.leftX, m.area.y(), out.rightX - out.leftX, m.area.height());
  return out;
}

LoopFrames loopFramesOf(const LoopMarker& m, double framesPerStep) {
  return {frameAtX(m.leftX, framesPerStep), frameAtX(m.rightX, framesPerStep)};
}

RollRows rollRows(int lowestKey, int highestKey) {
  RollRows r;
  r.top = highestKey;
  r.rows = highestKey - lowestKey + 1;
  if (r.rows < kMinRollRows) {
    // Half the spare rows go above the top key. Keys 60 to 64 give 64 + (19 - 4) / 2 = 71, leaving
    // seven rows above and eight below.
    r.top = highestKey + (kMinRollRows - 1 - (highestKey - lowestKey)) / 2;
    r.rows = kMinRollRows;
  }
  return r;
}

QRectF rollNoteRect(const RecGeometry& g, const RollRows& rows, int64_t t0, double framesPerStep, int64_t tOn,
                    int64_t tOff, int key) {
  // Two points are held back so that the bar in the lowest row still fits on the face.
  const double rowHeight = (g.innerHeight() - 2.0) / std::max(rows.rows, 1);
  return QRectF(xOfFrame(tOn - t0, framesPerStep), (rows.top - key) * rowHeight,
                static_cast<double>(tOff - tOn + 1) / usableStep(framesPerStep), kRollNoteHeight);
}

}  // namespace fenz::media
