#pragma once
// Which arpeggiator parameter (group 2 of the current instrument) each control slot of the
// arpeggiator panel edits. The panel shows the beat before the tempo and the length before the
// octave range, so slots 2/3 and 4/5 hold those parameters the other way round from the group's
// order. Slot 11 stays unbound.

#include <array>

#include "engine/perform/ArpParams.h"

namespace fenz::keys {

struct ArpSlotBinding {
  int slot;
  int param;
};

inline constexpr int kArpPanelGroup = 2;
inline constexpr std::array<ArpSlotBinding, kArpNumParams> kArpPanelBindings = {{
    {0, kArpOn},
    {1, kArpAlgo},
    {2, kArpBeat},
    {3, kArpBpm},
    {4, kArpRelLength},
    {5, kArpOct},
    {6, kArpSwing},
    {7, kArpPattern},
    {8, kArpHumanize},
    {9, kArpRepeat},
    {10, kArpTranspose},
}};

// The slots with a part in the keyboards and the engine: the switch, the algorithm (the engine's
// voice limit follows it), the transposition.
inline constexpr int kArpOnSlot = 0;
inline constexpr int kArpAlgoSlot = 1;
inline constexpr int kArpTempoSlot = 3;
inline constexpr int kArpTransposeSlot = 10;

}  // namespace fenz::keys
