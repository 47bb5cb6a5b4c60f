/*
 * Walks the sequencer's linked lists of tracks, parts and events and appends one indented text
 * line per item to a single vector. Each list is walked twice, first to count and then to print,
 * because the line with the count stands before its children. No lock is taken here, so the caller
 * must keep the lists unchanged until the lines are returned.
 */
#include "host/sequencer/SequencerDump.h"

#include <cstdarg>
#include <cstdio>

#include "engine/sequencer/Sequencer.h"

namespace {

// The attribute has the compiler check the arguments against the format; text beyond 159
// characters is cut off.
__attribute__((format(printf, 2, 3))) void addLine(std::vector<std::string>& lines, const char* format, ...) {
  char buf[160];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  lines.emplace_back(buf);
}

void addEvent(std::vector<std::string>& lines, int n, const SeqEvent& e) {
  // Widened to match %lld, whatever integer type the event's time has.
  const long long at = e.time;
  switch (e.type) {
    case kSeqKeyOn:
      addLine(lines, "     # %d KeyOn %d velo %.2f at %lld", n, e.key, static_cast<double>(e.velocity), at);
      break;
    case kSeqKeyOff:
      addLine(lines, "     # %d KeyOff %d at %lld", n, e.key, at);
      break;
    case kSeqController:
      addLine(lines, "     # %d Cntrl %d val %.2f at %lld", n, e.controller, static_cast<double>(e.value), at);
      break;
    case kSeqPitchBend:
      addLine(lines, "     # %d PBend %.2f at %lld", n, static_cast<double>(e.value), at);
      break;
    // An unknown type still gets a line with its raw number, so the lines agree with the part's
    // event count.
    default:
      addLine(lines, "     # %d Unknown %d at %lld", n, e.type, at);
      break;
  }
}

}  // namespace

std::vector<std::string> sequencerDumpLines(const Sequencer& seq) {
  std::vector<std::string> lines;
  int tracks = 0;
  for (const SeqTrack* t = seq.firstTrack; t; t = t->next) ++tracks;
  addLine(lines, "Tracks %d", tracks);
  int trackNumber = 0;
  for (const SeqTrack* t = seq.firstTrack; t; t = t->next) {
    int parts = 0;
    for (const SeqPart* p = t->firstPart; p; p = p->next) ++parts;
    addLine(lines, " # %d count parts: %d", ++trackNumber, parts);
    // Restarts in each track, as the event number does in each part; both print from 1.
    int partNumber = 0;
    for (const SeqPart* p = t->firstPart; p; p = p->next) {
      int events = 0;
      for (const SeqEvent* e = p->firstEvent; e; e = e->next) ++events;
      addLine(lines, "   # %d count events: %d", ++partNumber, events);
      int eventNumber = 0;
      for (const SeqEvent* e = p->firstEvent; e; e = e->next) addEvent(lines, ++eventNumber, *e);
    }
  }
  return lines;
}
