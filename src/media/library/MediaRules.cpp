/*
 * Decides texts, track choices, renames and preview lengths without touching a file or a widget.
 * Callers act on the returned values: a rename, for instance, comes back as keep, refuse with a
 * reason, or move with the final name.
 */
#include "media/library/MediaRules.h"

#include "host/sequencer/AudioSequencer.h"
#include "platform/folders/SafeFileName.h"

namespace fenz::media {
namespace {

// The extension with its dot: after the last dot that is not the name's first character.
std::string_view extensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  // "Take.wav" gives ".wav", while ".wav" gives nothing, as its only dot begins the name.
  if (dot == std::string_view::npos || dot == 0) return {};
  return name.substr(dot);
}

}  // namespace

std::string deleteSheetTitle(std::string_view name) {
  return "Do you really want to delete " + std::string(name) + " ?";
}

std::string trackTitle(std::string_view name, std::string_view instrument, int index) {
  if (!name.empty() && !instrument.empty()) return std::string(name) + " (" + std::string(instrument) + ")";
  if (!name.empty()) return std::string(name);
  if (!instrument.empty()) return std::string(instrument);
  return "Track " + std::to_string(index + 1);
}

std::vector<TrackChoice> trackChoices(const AudioSequencer& sequencer) {
  std::vector<TrackChoice> choices;
  const int n = sequencer.getCountTracks();
  for (int i = 0; i < n; ++i) {
    SeqTrack* t = sequencer.getTrack(i);
    if (!t || !AudioSequencer::hasEvents(t)) continue;
    // The track's own index is kept because skipped tracks shift the positions: if track 0 is
    // empty, the first choice holds index 1.
    choices.push_back({i, trackTitle(AudioSequencer::getTrackName(t), AudioSequencer::getInstrumentName(t), i)});
  }
  return choices;
}

RenameDecision renameDecision(std::string_view oldName, std::string_view typed) {
  RenameDecision d;
  if (typed == oldName) return d;
  if (typed.empty()) {
    d.kind = RenameDecision::kRefuse;
    d.reason = "a file needs a name";
    return d;
  }
  std::string name(typed);
  // Over "Take.wav", typing "Solo" gives "Solo.wav"; typing "Take" gives the old name again, which
  // the next check keeps.
  if (extensionOf(name).empty()) name += extensionOf(oldName);
  if (name == oldName) return d;
  // The safe-name helper leaves a name that may be a file of the list as it is.
  if (safeFileName(name, "") != name) {
    d.kind = RenameDecision::kRefuse;
    d.reason = "a name cannot hold \"/\" or control characters, begin with a dot, or be that long";
    return d;
  }
  d.kind = RenameDecision::kMove;
  d.name = std::move(name);
  return d;
}

double midiPreviewSeconds(int64_t firstEventFrame, int64_t lastEventFrame, double sampleRate) {
  // Frames 44100 to 132300 at 44100 last 2 seconds, so the preview plays for 4. The rate must not
  // be zero.
  return static_cast<double>(lastEventFrame - firstEventFrame) / sampleRate + kPreviewTailSeconds;
}

}  // namespace fenz::media
