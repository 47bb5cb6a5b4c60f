#pragma once
// Parameter references: a parameter whose value names another parameter (the modulation wheel's,
// the X and Y targets, parameters 67 to 69 of group 0) holds group × 0.5 + parameter / 1000. Such
// a value travels inside sounds (patch files, URLs, MIDI files), so it is outside input: every
// reader decodes it here, and only into a parameter that exists.

#include <optional>

class AudioProgram;

struct AudioParamRef {
  int group = 0;
  int param = 0;
  bool operator==(const AudioParamRef&) const = default;
};

// Only groups 0 and 1 can be named.
inline constexpr int kParamRefGroups = 2;

// The stored value: parameter / 1000 + group × 0.5, in single precision. Nothing for a parameter
// that cannot be named (a group other than 0 and 1, a negative index, or one of 500 or more,
// which would read back as another group).
std::optional<float> AudioParamRefEncode(int group, int param);

// Group 1 for a value of 0.5 or more, else group 0; the parameter is the whole part of
// ((value − 0.5 × group) × 1000 + 0.5). Nothing for NaN, a value outside 0..1, or an index past
// the end of its group: paramCounts[g] is the number of parameters in group g, for numGroups
// groups.
std::optional<AudioParamRef> AudioParamRefDecode(float value, const int* paramCounts, int numGroups);
// The same against the groups of a program.
std::optional<AudioParamRef> AudioParamRefDecode(float value, const AudioProgram& program);
