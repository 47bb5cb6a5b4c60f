#pragma once
// Listening to the program's sound at the audio output: a JACK client of the test's own on the
// test's JACK server takes in what the program's output ports play, and a sound's fingerprint is
// the level of its spectrum in half-octave bands, so two sounds can be told apart by ear, as it
// were, and the same sound recognised again.

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "app/support/AppTestKit.h"
#include "platform/support/JackAudioListener.h"
#include "ui/keyboard/KeyboardView.h"

namespace fenz::test {

// The level in dB of each half-octave band from 63 Hz up to half the rate, of a stretch of sound
// (its first power-of-two samples, Hann-windowed).
inline std::vector<double> bandLevels(const std::vector<float>& sound, int rate) {
  size_t n = 1;
  while (n * 2 <= sound.size()) n *= 2;
  std::vector<std::complex<double>> x(n);
  for (size_t i = 0; i < n; ++i)
    x[i] = sound[i] * 0.5 * (1.0 - std::cos(2.0 * M_PI * static_cast<double>(i) / static_cast<double>(n)));
  // An in-place radix-2 transform.
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(x[i], x[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1.0;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * wk;
        x[i + k] = a + b;
        x[i + k + len / 2] = a - b;
      }
    }
  }
  std::vector<double> levels;
  const double binHz = static_cast<double>(rate) / static_cast<double>(n);
  for (double lo = 63.0; lo * std::sqrt(2.0) < rate / 2.0; lo *= std::sqrt(2.0)) {
    double e = 0.0;
    for (size_t k = static_cast<size_t>(lo / binHz); k < n / 2 && k * binHz < lo * std::sqrt(2.0); ++k)
      e += std::norm(x[k]);
    levels.push_back(std::max(-90.0, 10.0 * std::log10(e / static_cast<double>(n) + 1e-30)));
  }
  return levels;
}

// How far apart two sounds are: the mean difference of their band levels, in dB.
inline double soundDistance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0.0;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) d += std::fabs(a[i] - b[i]);
  return n ? d / static_cast<double>(n) : 0.0;
}

// Plays the key under the middle of the keyboard's lower edge for a second, hears it at the
// output, and answers the sound's spectrum over a stretch after its start (what names the test's
// step in its messages). listener records (made with a capacity of a second or more).
inline std::vector<double> hearKeyboard(JackAudioListener& listener, QWidget* window, KeyboardView* keys,
                                        const char* what) {
  runEventLoopUntil([&] { return listener.lastPeak() < 1e-3f; }, 8.0);  // the last note's tail
  const QPoint at = keys->mapFrom(window, QPoint(window->width() / 2, keys->y() + keys->height() - 20));
  listener.record();
  QTest::mousePress(keys, Qt::LeftButton, {}, at);
  const auto rate = static_cast<size_t>(listener.rate());
  EXPECT_TRUE(runEventLoopUntil([&] { return listener.recorded() >= rate; }, 10.0)) << what;
  QTest::mouseRelease(keys, Qt::LeftButton, {}, at);
  const std::vector<float> all = listener.take(rate);
  float peak = 0.0f;
  for (float v : all) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.01f) << what << ": nothing heard";
  const size_t from = std::min(all.size(), rate * 35 / 100);
  return bandLevels(std::vector<float>(all.begin() + static_cast<long>(from), all.end()), listener.rate());
}

}  // namespace fenz::test
