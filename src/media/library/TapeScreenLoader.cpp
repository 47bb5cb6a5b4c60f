#include "media/library/TapeScreenLoader.h"

#include "app/main/MainViewController.h"
#include "media/tape/TapeSubviewController.h"
#include "media/tape/TapeViewController.h"

namespace fenz::media {
namespace {

// The tape panel of the tape screen, shown (and made on first use) first.
TapeSubviewController* shownTapePanel(MainViewController* main) {
  if (!main) return nullptr;
  main->showTapeView(nullptr);
  auto* tape = dynamic_cast<TapeViewController*>(main->screen(ScreenSlot::kTape));
  return tape ? tape->tapeSubviewController() : nullptr;
}

}  // namespace

TapeScreenLoader::TapeScreenLoader(MainViewController& main) : main_(&main) {}

void TapeScreenLoader::loadAudioFile(const std::string& path) {
  if (TapeSubviewController* panel = shownTapePanel(main_)) panel->loadAudioFile(path);
}

void TapeScreenLoader::loadMidiTrack(SeqTrack* track) {
  if (TapeSubviewController* panel = shownTapePanel(main_)) panel->loadMidiTake(track);
}

void TapeScreenLoader::stopPlayback() {
  // A tape screen never made plays nothing.
  auto* tape = main_ ? dynamic_cast<TapeViewController*>(main_->screen(ScreenSlot::kTape)) : nullptr;
  if (!tape) return;
  TapeSubviewController* panel = tape->tapeSubviewController();
  if (panel->inPlayback()) panel->stopForLoad();
}

}  // namespace fenz::media
