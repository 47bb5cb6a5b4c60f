#pragma once
// The debug listing of a sequence: a line with the track count, then per track its part count,
// per part its event count, and one line per event.

#include <string>
#include <vector>

class Sequencer;

std::vector<std::string> sequencerDumpLines(const Sequencer& sequencer);
