#pragma once
// Stepping between the seven banks of 32 programs of the synthesizer's bank of 224: user banks 1, 2
// and 3, factory banks 0, 4, 5 and 6. Each returns the next (or previous) bank of its kind, wrapping
// from 6 to 0, or -1 when there is no other bank of that kind (or bank lies outside 0..6).

inline constexpr int kNumBanks = 7;
inline constexpr int kProgramsPerBank = 32;

bool FenzIsUserBank(int bank);
int FenzNextUserBank(int bank);
int FenzPrevUserBank(int bank);
int FenzNextFactoryBank(int bank);
int FenzPrevFactoryBank(int bank);
