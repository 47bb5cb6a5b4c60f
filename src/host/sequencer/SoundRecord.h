#pragma once
// The sound a MIDI take carries in its "fenzpatc" record: the program text (the bank header and
// one program, as the rack hands it out and takes it), compressed and encoded with the patch-text
// codec. The rack takes plain program text, so whoever reads a take's sound decodes it here;
// files written before takes carried the encoded form hold the program text itself, and read as
// they are.

#include <optional>
#include <string>
#include <string_view>

// The program text in a sound record: the record decoded (with the codec's cap on the inflated
// size), or the record itself when it is a program text already. None when it is neither.
std::optional<std::string> programTextFromSoundRecord(std::string_view record);

// The record that carries a program text: compressed and encoded. None when the codec fails.
std::optional<std::string> soundRecordFromProgramText(std::string_view programText);
