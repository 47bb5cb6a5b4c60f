#pragma once
// The tape recorder's rules as plain functions: the texts it shows and logs, the timers' periods
// by device class, the MIDI take's length limit, the loop bounds it hands the tape player and the
// sequencer, the click's modes, and the names of the files it writes. The tape panel
// (TapeSubviewController) and the click panel only apply them.

#include <cstdint>
#include <string>
#include <string_view>

namespace fenz::media {

// ---- texts
inline constexpr char kRecorderAlertTitle[] = "Fenz Recorder";
inline constexpr char kRecorderAlertButton[] = "Done";
inline constexpr char kMidiLimitMessage[] = "Maximum MIDI recording time of %.1f seconds exceeded!";
inline constexpr char kAudioLimitMessage[] = "Maximum audio recording time of %.1f seconds exceeded!";
inline constexpr char kSaveFailedLog[] = "Cannot save recording because: %s";
// The alerts' messages with their limits filled in.
std::string midiLimitMessage(double seconds);
std::string audioLimitMessage(double seconds);

// ---- the files a take is written to, in the main screen's "Records" folder
inline constexpr char kLastWaveRecording[] = "lastRecording.wav";
inline constexpr char kLastMidiRecording[] = "lastRecording.mid";
std::string recordsPath(std::string_view recordsDir, std::string_view fileName);

// ---- timers: the record timer and the playback timer repeat at these periods; a device below
// 600 MHz gets the slower ones
struct TapeTimerPeriods {
  double record;
  double playback;
  bool operator==(const TapeTimerPeriods&) const = default;
};
TapeTimerPeriods tapeTimerPeriods(unsigned cpuSpeedMHz);
// The poll of a background save that Save waits for, and of one that a new take waits for.
inline constexpr double kSaveWaitSeconds = 1.0;
inline constexpr double kRecordWaitSeconds = 0.05;

// ---- MIDI takes: at most 240 s
inline constexpr double kMaxMidiTakeSeconds = 240.0;
// The record progress of a MIDI take at recPos frames; above 1 the take has reached its limit.
double midiTakeProgress(int64_t recPos, double sampleRate);
// The record progress of an audio take.
double audioTakeProgress(double recordedSeconds, double maximumSeconds);
// Whether an audio take that stopped by itself did so because the tape is full: its last block
// would not have fitted. An armed take ended by anything else (a file loaded into the tape) is no
// full tape.
bool tapeIsFull(int64_t recordPos, int64_t maxSamples, int blockFrames);

// ---- the WAVE loop: exclusive right ends, kept inside the take
struct WaveLoop {
  int64_t left = 0;
  int64_t right = 0;  // the first frame after the loop
  bool operator==(const WaveLoop&) const = default;
};
// 0 <= left < right <= length for a take of length frames (left = right = 0 for an empty take):
// each end is pulled inside the take, and a right end at or before the left one becomes the
// frame after it.
WaveLoop clampWaveLoop(int64_t left, int64_t right, int64_t length);

// ---- the MIDI loop and jumps: offsets rounded down to the event raster
int64_t roundDownToRaster(int64_t frames, int raster);

// ---- the click: mode 0 off, 1 on, 2 only while a take records
int nextClickMode(int mode);
const char* clickModeTitle(int mode);

// ---- saving into the media folder: a take is saved under the sound's title made a safe file
// name (platform/folders/SafeFileName.h), or this name when the title leaves nothing
inline constexpr char kUntitledTake[] = "Recording";

}  // namespace fenz::media
