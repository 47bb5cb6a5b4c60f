#pragma once
// What the main screen and the application delegate call on the screens the later parts of the
// program build. Each screen's controller derives from BaseViewController and from the interfaces
// here that it answers; the main screen finds them with dynamic_cast, so a screen that is not
// built yet is simply absent.

#include <QString>

class QObject;

namespace fenz {

// The perform screen and the screens that extend it (keys, X/Y, tape): wheels that follow MIDI.
class WheelsScreen {
 public:
  virtual ~WheelsScreen() = default;
  virtual void updateWheels() = 0;
};

class KeysPanelScreen {
 public:
  virtual ~KeysPanelScreen() = default;
  virtual void showKeysSubview() = 0;
};

class TapeScreen {
 public:
  virtual ~TapeScreen() = default;
  virtual void showTapeSubview() = 0;
  virtual void record(QObject* sender) = 0;
  virtual void play(QObject* sender) = 0;
};

class SoundsScreen {
 public:
  virtual ~SoundsScreen() = default;
  // Marks the stored program 0..223 as the one selected.
  virtual void selectSound(int program) = 0;
};

class MediaScreen {
 public:
  virtual ~MediaScreen() = default;
  // Selects the file of that name in the list.
  virtual void selectName(const QString& fileName) = 0;
  // Opens renaming of the selected file (the tape asks for it after saving a take there).
  virtual void rename(QObject* sender) = 0;
  // Pastes the audio the copy/paste tool left on its pasteboard.
  virtual void importSonomaPasteboard() = 0;
  // Goes on with what waited for the sound-sharing service's login.
  virtual void continueAfterSoundCloudLogin() = 0;
};

// The sound editor's pages.
enum class EditorPage { kOsc, kFilter, kEnv, kLfo, kMod, kAmp };

class SoundEditorScreen {
 public:
  virtual ~SoundEditorScreen() = default;
  virtual void showOsc(QObject* sender) = 0;
  virtual void showFilter(QObject* sender) = 0;
  virtual void showAmp(QObject* sender) = 0;
  // Shows again the page shown last.
  virtual void showLast() = 0;
  // The save page.
  virtual void save(QObject* sender) = 0;
  // Offers a name for the next save (as a patch link spells it).
  virtual void saveName(const QString& name) = 0;
  // Which of its page variants the editor shows for a page.
  virtual void setPageIndex(EditorPage page, int index) = 0;
};

}  // namespace fenz
