/*
 * Turns the argument list into a CommandLine in one pass from left to right. Options set their
 * fields as they are met, and the one remaining word becomes the file or URL. The first error ends
 * the pass, so fields set before it keep their values and the caller has to look at error first.
 */
#include "app/launch/CommandLine.h"

#include "common/FenzText.h"

namespace fenz {

namespace {
bool isMidiChoice(const QString& s) {
  return s == QLatin1String("alsa") || s == QLatin1String("jack") || s == QLatin1String("none");
}

// A piece of the command line as the terminal may show it: control characters escaped.
QString echoed(const QString& text) {
  return QString::fromStdString(FenzPrintable(text.toStdString()));
}
}  // namespace

CommandLine parseCommandLine(const QStringList& args) {
  CommandLine cl;
  bool optionsEnded = false;
  // --help and --version do not end the loop, so a bad option after them still sets error.
  for (qsizetype i = 0; i < args.size() && cl.error.isEmpty(); ++i) {
    const QString& a = args[i];
    if (!optionsEnded && a == QLatin1String("--")) {
      // From here on a word with a leading dash is an argument: "-- -a.mid" gives "-a.mid".
      optionsEnded = true;
    } else if (!optionsEnded && (a == QLatin1String("--help") || a == QLatin1String("-h"))) {
      cl.help = true;
    } else if (!optionsEnded && a == QLatin1String("--version")) {
      cl.version = true;
    } else if (!optionsEnded && a == QLatin1String("--phone")) {
      cl.phone = true;
    } else if (!optionsEnded && (a == QLatin1String("--midi") || a.startsWith(QLatin1String("--midi=")))) {
      QString value;
      // "--midi" is 6 characters, so a longer match has the "=" and its value starts at 7.
      // "--midi=" gives an empty value, which the check below refuses.
      if (a.size() > 6) {
        value = a.mid(7);
      } else if (i + 1 < args.size()) {
        // Takes the next word whatever it is, so "--midi --phone" fails with "--phone" as the
        // value.
        value = args[++i];
      } else {
        cl.error = QStringLiteral("--midi needs alsa, jack or none");
        break;
      }
      if (!isMidiChoice(value)) {
        cl.error = QStringLiteral("--midi needs alsa, jack or none, not \"%1\"").arg(echoed(value));
        break;
      }
      // A repeated --midi replaces the earlier choice.
      cl.midi = value;
    } else if (!optionsEnded && a.startsWith(QLatin1Char('-')) && a.size() > 1) {
      // A lone "-" does not come here; it counts as an argument.
      cl.error = QStringLiteral("unknown option %1").arg(echoed(a));
    } else if (!cl.argument.isEmpty()) {
      cl.error = QStringLiteral("one file or URL at a time");
    } else {
      cl.argument = a;
    }
  }
  return cl;
}

QString commandLineUsage() {
  return QStringLiteral(
      "usage: fenzsynth [--phone] [--midi alsa|jack|none] [FILE|URL]\n"
      "  FILE|URL      a patch file (.fenz) to load, a media file to import, or a fenzmidi: URL\n"
      "  --phone       the phone layout (480 x 320) instead of the tablet layout (1024 x 768)\n"
      "  --midi NAME   the MIDI service: the ALSA sequencer, JACK MIDI, or none\n"
      "                (default: ALSA, else JACK when a server runs)\n"
      "  --version     the program's version\n"
      "A second start hands FILE|URL to the copy already running. It needs a desktop session;\n"
      "fenzsynth-render plays a MIDI file through the synthesizer without one.\n");
}

}  // namespace fenz
