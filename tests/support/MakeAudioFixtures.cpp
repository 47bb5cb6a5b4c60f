// Writes the compressed audio files the tests play (nothing binary is kept in the sources):
// fenz_audio_fixtures <folder>.
//   "preview.flac": 44,100 Hz stereo 16-bit FLAC, 0.6 s, 440 Hz left and 660 Hz right at -6 dB;
//                   lossless, so what plays is exactly what was written.
//   "preview.ogg":  48,000 Hz stereo Ogg Vorbis, 0.5 s, 550 Hz on both channels at -6 dB; lossy
//                   and at another rate, so it goes through the decoder and the rate converter.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Fixture {
  const char* name;
  int format;
  int rate;
  double seconds;
  double leftHz, rightHz;
};

const Fixture kFixtures[] = {
    {"preview.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 0.6, 440.0, 660.0},
    {"preview.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 48000, 0.5, 550.0, 550.0},
};

bool write(const std::string& folder, const Fixture& f) {
  const std::string path = folder + "/" + f.name;
  const std::string tmp = path + ".tmp";
  SF_INFO info{};
  info.samplerate = f.rate;
  info.channels = 2;
  info.format = f.format;
  SNDFILE* file = sf_open(tmp.c_str(), SFM_WRITE, &info);
  if (!file) {
    std::fprintf(stderr, "fenz_audio_fixtures: cannot create %s: %s\n", tmp.c_str(), sf_strerror(nullptr));
    return false;
  }
  const auto frames = static_cast<sf_count_t>(f.seconds * f.rate);
  std::vector<float> data(static_cast<size_t>(frames) * 2);
  for (sf_count_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / f.rate;
    data[static_cast<size_t>(2 * i)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * f.leftHz * t));
    data[static_cast<size_t>(2 * i + 1)] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * f.rightHz * t));
  }
  const bool written = sf_writef_float(file, data.data(), frames) == frames;
  const bool closed = sf_close(file) == 0;
  if (!written || !closed || std::rename(tmp.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "fenz_audio_fixtures: cannot write %s\n", path.c_str());
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: fenz_audio_fixtures <folder>\n");
    return 2;
  }
  for (const Fixture& f : kFixtures)
    if (!write(argv[1], f)) return 1;
  return 0;
}
