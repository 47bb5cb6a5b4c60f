/*
 * Opens ALSA first and JACK second, handing back the first that succeeds, and keeps the error text
 * of each failed attempt so that a total failure still ends in one log line.
 */
#include "platform/midi_service/MidiServiceFactory.h"

#include "platform/PlatformLog.h"
#include "platform/midi_service/AlsaMidiService.h"
#include "platform/midi_service/JackMidiService.h"

namespace fenz {

std::unique_ptr<MidiService> openMidiService(std::string_view choice, const std::string& clientName) {
  if (choice == "none") {
    platformLog("MIDI: no MIDI service (turned off)");
    return nullptr;
  }
  const bool any = choice.empty() || choice == "auto";
  if (!any && choice != "alsa" && choice != "jack")
    platformLog("MIDI: unknown MIDI service \"%.*s\"; choosing one", static_cast<int>(choice.size()), choice.data());
  // Each flag excludes only the other service's name, so an unknown choice such as "foo" leaves
  // both true and runs like "auto", while "jack" clears tryAlsa alone.
  const bool tryAlsa = choice != "jack";
  const bool tryJack = choice != "alsa";

  std::string alsaError, jackError;
  if (tryAlsa) {
    if (auto s = AlsaMidiService::open(clientName, &alsaError)) {
      platformLog("MIDI: ALSA sequencer, client %d", s->clientId());
      return s;
    }
  }
  if (tryJack) {
    if (auto s = JackMidiService::open(clientName, &jackError)) {
      platformLog("MIDI: JACK MIDI");
      return s;
    }
  }
  std::string why;
  if (tryAlsa) why += alsaError;
  if (tryJack) why += (why.empty() ? "" : "; ") + jackError;
  platformLog("MIDI: no MIDI service, going on without MIDI (%s)", why.c_str());
  return nullptr;
}

}  // namespace fenz
