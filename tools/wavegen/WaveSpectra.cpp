#include "WaveSpectra.h"

#include <cmath>
#include <cstdint>

namespace wavegen {
namespace {

constexpr double kPi = 3.14159265358979323846;

const char* const kNames[20] = {"saw",  "sqr", "tri", "sin", "raz", "org1", "org2", "mod5", "fly", "stk",
                                "mod4", "fiz", "fuz", "zir", "qra", "nui",  "p&p",  "1qq",  "uil", "off"};

double bump(double k, double centre, double width) {
  const double d = (k - centre) / width;
  return std::exp(-d * d);
}

// A fixed phase per harmonic, for the waves whose character is a dense, unordered spectrum.
double scatteredPhase(int k) {
  uint32_t s = static_cast<uint32_t>(k) * 2654435761u + 12345u;
  s ^= s >> 15;
  s *= 2246822519u;
  s ^= s >> 13;
  return (s & 0xffffu) / 65536.0 * 2.0 * kPi;
}

// Drawbar organ registrations: amplitude of harmonics 1..20, zero elsewhere.
constexpr double kOrgan1[21] = {0, 1.0, 0.8, 0.6, 0.5, 0, 0.35, 0, 0.3, 0, 0.15, 0, 0.1, 0, 0, 0, 0.08, 0, 0, 0, 0};
constexpr double kOrgan2[21] = {0, 1.0, 0, 0.7, 0, 0.5, 0.3, 0, 0.4, 0, 0.2, 0, 0.25, 0, 0, 0, 0.15, 0, 0, 0, 0.1};

}  // namespace

Harmonic harmonicOf(int wave, int k) {
  const double n = k;
  const bool odd = (k % 2) == 1;
  switch (wave) {
    case 0:  // saw: 2t - 1 over the cycle
      return {-2.0 / (kPi * n), 0.0};
    case 1:  // square: +1 in the first half, -1 in the second
      return {odd ? 4.0 / (kPi * n) : 0.0, 0.0};
    case 2:  // triangle: 0 at the start, +1 at a quarter, -1 at three quarters
      return {odd ? 8.0 / (kPi * kPi * n * n) * (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0) : 0.0, 0.0};
    case 3:  // sine
      return {k == 1 ? 1.0 : 0.0, 0.0};
    case 4:  // raz: a rasping saw with the even harmonics pushed forward
      return {(k % 2 == 0 ? 1.5 : 1.0) / std::pow(n, 0.8), 0.0};
    case 5:  // org1
      return {k <= 20 ? kOrgan1[k] : 0.0, 0.0};
    case 6:  // org2
      return {k <= 20 ? kOrgan2[k] : 0.0, 0.0};
    case 7:  // mod5: a formant around harmonic 5 over a thin body
      return {0.5 / n + bump(n, 5.0, 1.5), 0.0};
    case 8:  // fly: a dense buzz with scattered phases
      return {1.0 / std::sqrt(n), scatteredPhase(k)};
    case 9:  // stk: a string plucked at a seventh of its length
      return {std::fabs(std::sin(kPi * n / 7.0)) / n, 0.0};
    case 10:  // mod4: formants around harmonics 4 and 11
      return {0.4 / n + bump(n, 4.0, 1.2) + 0.5 * bump(n, 11.0, 2.0), 0.0};
    case 11:  // fiz: bright odd harmonics with alternating signs
      return {odd ? (((k - 1) / 2) % 2 == 0 ? 1.0 : -1.0) / std::sqrt(n) : 0.0, 0.0};
    case 12:  // fuz: a saw without every third harmonic, alternating signs
      return {k % 3 == 0 ? 0.0 : (odd ? 1.0 : -1.0) / n, 0.0};
    case 13:  // zir: a high formant around harmonic 16
      return {0.6 / n + 0.8 * bump(n, 16.0, 5.0), 0.0};
    case 14: {  // qra: octaves only
      const bool powerOfTwo = (k & (k - 1)) == 0;
      return {powerOfTwo ? 1.0 / std::pow(n, 0.6) : 0.0, 0.0};
    }
    case 15:  // nui: soft, each harmonic 0.7 of the one below
      return {std::pow(0.7, n - 1.0), 0.0};
    case 16:  // p&p: a pulse of a quarter cycle
      return {std::sin(kPi * n * 0.25) / n, kPi / 2.0};
    case 17:  // 1qq: a saw with a resonant bump around harmonic 9, scattered phases
      return {1.0 / n + 0.8 * bump(n, 9.0, 3.0), scatteredPhase(k + 1000)};
    case 18:  // uil: two vowel-like formants at harmonics 3 and 9
      return {0.2 / n + bump(n, 3.0, 1.2) + 0.6 * bump(n, 9.0, 2.0), 0.0};
    default:  // off
      return {0.0, 0.0};
  }
}

bool isPeakNormalised(int wave) {
  return wave >= 4 && wave <= 18;
}

const char* waveName(int wave) {
  return wave >= 0 && wave < 20 ? kNames[wave] : "";
}

}  // namespace wavegen
