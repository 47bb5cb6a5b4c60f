/*
 * Shifts a note by scale steps, using the header's lookup tables to turn notes into steps and
 * back.
 */
#include "engine/perform/Diatonic.h"

namespace Diatonic {

int transpose(int a, int note, int t, int low) {
  const int s = note2step[a][t % 12] + 7 * (t / 12 - low / 12) - note2step[a][low % 12];
  const int q = s / 7;  // truncates toward zero
  const int rem = s - 7 * q;
  const int k = rem + note2step[a][note % 12];
  const int oct = note / 12 + q;
  int kk = k, base = 12 * oct;
  if (k > 6) {
    kk = k - 7;
    base = 12 * (oct + 1);
  }
  // In scale 11 (0 2 4 5 7 9 11), note 60 moved from low 62 to t 60 gives kk -1: index 6, base 48,
  // result 59.
  int index = kk;
  if (kk < 0) {
    index = kk + 7;
    base -= 12;
  }
  if (index < 0) index = 0;  // only when note lies outside the scale
  if (index > 6) index = 6;
  return base + step2note[a][index];
}

}  // namespace Diatonic
