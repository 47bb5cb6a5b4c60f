#pragma once
// The recording view's arithmetic, apart from its painting: how many overview steps its face has,
// how frames map to columns and back, where each of its layers stands (play line, record
// progress, loop area and its two handles), which handle a touch picks, how a drag moves a handle,
// what the drags report in frames, and where the piano roll puts a note.
//
// Everything is measured in points in the view, from its top left; the face is the view less the
// button's inset at the right and at the bottom (the room its shadow needs). Frames and columns
// meet through framesPerStep (frames per point column), which is never below a tiny positive
// value, so no conversion divides by zero.

#include <QRectF>
#include <cstdint>

namespace fenz::media {

struct RecGeometry {
  double width = 0.0;
  double height = 0.0;
  double inset = 10.0;
  // The face's width and height (w - n, h - n), never negative.
  double innerWidth() const { return width > inset ? width - inset : 0.0; }
  double innerHeight() const { return height > inset ? height - inset : 0.0; }
};

// The loop handles: 10 points wide, picked within 30 points, each end a bracket of 15 points.
inline constexpr double kHandleWidth = 10.0;
inline constexpr double kHandleReach = 30.0;
inline constexpr double kHandleCorner = 15.0;
inline constexpr double kHandleStroke = 4.0;
// The record progress bar: 15 points in from either side of the face, 20 high, centred.
inline constexpr double kProgressMargin = 15.0;
inline constexpr double kProgressHeight = 20.0;
// The play line's width.
inline constexpr double kPlayLineWidth = 2.0;
// The piano roll shows at least this many key rows, and 0.75 s of room after the last event.
inline constexpr int kMinRollRows = 20;
inline constexpr double kRollTailSeconds = 0.75;
inline constexpr double kRollNoteHeight = 2.0;

// One overview step per point column of the face: the integer part of (w - n), at least 1.
int overviewDataLength(const RecGeometry& g);

// The frames per step of an audio take over steps columns; 1 for a take without frames.
double waveFramesPerStep(int64_t frames, int steps);
// Of a MIDI take from its first to its last event, with 0.75 s of room after the last.
double seqFramesPerStep(int64_t firstEvent, int64_t lastEvent, double sampleRate, int steps);

// The column of a frame and the frame of a column (the integer part of framesPerStep × x).
double xOfFrame(int64_t frame, double framesPerStep);
int64_t frameAtX(double x, double framesPerStep);

// ---- layers
// The play line at column linePos: (linePos, 0, 2, h - n).
QRectF playLineFrame(const RecGeometry& g, int linePos);
// The outline of the record progress bar, and the bar at progress 0..1 (clamped) inside it.
QRectF progressOutline(const RecGeometry& g);
QRectF progressBar(const RecGeometry& g, double progress);

// The loop area between two frame offsets and its edges; the handles stand at its left edge and
// 10 points before its right edge. Everything stays on the face, however far outside the offsets
// lie.
struct LoopMarker {
  QRectF area;
  double leftX = 0.0;
  double rightX = 0.0;
  double leftHandleX() const { return leftX; }
  double rightHandleX() const { return rightX - kHandleWidth; }
};
LoopMarker loopMarker(const RecGeometry& g, int64_t left, int64_t right, double framesPerStep);
// The two handles' frames: 10 points wide, the face's height.
QRectF leftHandleFrame(const RecGeometry& g, const LoopMarker& m);
QRectF rightHandleFrame(const RecGeometry& g, const LoopMarker& m);

// ---- touches
enum class LoopHandle { kNone, kLeft, kRight };
// The handle a touch at x drags: the nearer edge within 30 points while the loop is shown;
// neither at equal distance.
LoopHandle pickLoopHandle(bool loopShown, const LoopMarker& m, double x);
// The marker after dragging a handle to x: the left edge stays between the face's left and 10
// points before the right edge, the right edge between 10 points after the left edge and the
// face's right; the other edge stays where it is.
LoopMarker dragLoopHandle(const RecGeometry& g, const LoopMarker& m, LoopHandle handle, double x);
// What a drag reports: the integer parts of framesPerStep × each edge.
struct LoopFrames {
  int64_t left = 0;
  int64_t right = 0;
  bool operator==(const LoopFrames&) const = default;
};
LoopFrames loopFramesOf(const LoopMarker& m, double framesPerStep);

// ---- the piano roll
// The rows from the top key down: all keys from the lowest to the highest, or at least 20 rows
// with a narrow range centred in them.
struct RollRows {
  int top = 0;
  int rows = kMinRollRows;
  bool operator==(const RollRows&) const = default;
};
RollRows rollRows(int lowestKey, int highestKey);
// The bar of a note from tOn to tOff (frames of its part) on key, t0 the take's first event.
QRectF rollNoteRect(const RecGeometry& g, const RollRows& rows, int64_t t0, double framesPerStep, int64_t tOn,
                    int64_t tOff, int key);

}  // namespace fenz::media
