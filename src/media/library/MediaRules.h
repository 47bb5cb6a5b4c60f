#pragma once
// The media library's rules as plain functions: its texts, the titles of the track sheet's
// buttons, the new name a rename gives a file, and how long a MIDI preview plays. The media screen
// (MediaViewController) only applies them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class AudioSequencer;
struct SeqTrack;

namespace fenz::media {

// ---- texts
inline constexpr char kPlayTitle[] = "Play";
inline constexpr char kStopTitle[] = "Stop";
inline constexpr char kPlayImage[] = "new_on.png";
inline constexpr char kStopImage[] = "new_off.png";
inline constexpr char kTrackSheetTitle[] = "Select Track from MIDI File";
inline constexpr char kDeleteButton[] = "Delete";
inline constexpr char kCancelButton[] = "Cancel";
// "Do you really want to delete Take.wav ?"
std::string deleteSheetTitle(std::string_view name);

// ---- the track sheet: one button per track that has events
struct TrackChoice {
  int index;  // the track's index in its sequencer
  std::string title;
  bool operator==(const TrackChoice&) const = default;
};
// "name (instrument)" with both, the one there is with one, "Track n" (index + 1) with none.
std::string trackTitle(std::string_view name, std::string_view instrument, int index);
// The tracks of the sequencer that hold events, in order.
std::vector<TrackChoice> trackChoices(const AudioSequencer& sequencer);

// ---- renaming
struct RenameDecision {
  enum Kind {
    kKeep,    // nothing to do: the same name
    kRefuse,  // not a name the file can take; reason says why
    kMove,    // rename the file to name
  };
  Kind kind = kKeep;
  std::string name;
  std::string reason;
};
// What typing `typed` over `oldName` does: a name without an extension takes the old one's; the
// same name keeps the file as it is; an empty name, one holding "/" or a control character, or a
// hidden one (it would vanish from the list) is refused. Whether another file has the name is the
// media folder's to say: its move never replaces one.
RenameDecision renameDecision(std::string_view oldName, std::string_view typed);

// ---- previews
// A MIDI preview ends this long after its last event, so the last notes ring out.
inline constexpr double kPreviewTailSeconds = 2.0;
// After a MIDI preview stopped by hand, the sound the file brought stays this long (its last
// notes release with it) before the sound of before comes back.
inline constexpr double kSoundRestoreDelaySeconds = 1.0;
// How long the preview of events from first to last (frames) plays.
double midiPreviewSeconds(int64_t firstEventFrame, int64_t lastEventFrame, double sampleRate);

}  // namespace fenz::media
