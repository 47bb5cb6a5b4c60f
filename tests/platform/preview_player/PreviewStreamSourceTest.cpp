// A preview of a stream: bytes handed over from another thread as they arrive are decoded on the
// reading side to the same frames as the file they come from; a stream that has nothing yet
// answers no frames without ending; a failure, a stop and a stream past the cap end it, saying why.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "platform/preview_player/PreviewFileSource.h"
#include "platform/preview_player/PreviewStreamSource.h"
#include "platform/support/TestAudio.h"

namespace fenz {
namespace {

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Everything a source gives, read as the player's worker reads it.
std::vector<float> drain(PreviewSource& source, PreviewRead* last) {
  std::vector<float> out;
  float block[512 * 2];
  for (int reads = 0; reads < 100000; ++reads) {
    const PreviewRead r = source.read(block, 512);
    out.insert(out.end(), block, block + r.frames * 2);
    if (r.ended || !r.error.empty()) {
      *last = r;
      break;
    }
  }
  return out;
}

TEST(PreviewStreamSource, AStreamDecodesToTheFramesOfItsFile) {
  test::ScratchDir dir;
  struct Case {
    const char* name;
    int format;
    int rate;
    bool announced;
  } cases[] = {
      {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true},
      {"tone22.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, false},  // converted, no length announced
      {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(c.name);
    ASSERT_EQ(test::writeSoundFile(
                  path, c.format, c.rate, 2, c.rate * 2,
                  [&](int64_t i, int ch) { return static_cast<float>(0.3 * std::sin(0.01 * double(i) + ch)); }),
              "");
    PreviewFileSource file(path);
    ASSERT_TRUE(file.ok());
    PreviewRead fileEnd;
    const std::vector<float> expected = drain(file, &fileEnd);

    const std::string bytes = fileBytes(path);
    auto stream = std::make_shared<StreamBytes>();
    if (c.announced) stream->setExpectedLength(static_cast<int64_t>(bytes.size()));
    // The network's side: small pieces, now and then.
    std::thread network([&] {
      for (size_t at = 0; at < bytes.size(); at += 3001) {
        stream->append(std::string_view(bytes).substr(at, 3001));
        if (at % 30010 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      stream->finish();
    });
    PreviewStreamSource source(stream, c.name);
    PreviewRead end;
    const std::vector<float> got = drain(source, &end);
    network.join();
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.error, "");
    ASSERT_EQ(got.size(), expected.size());
    EXPECT_TRUE(got == expected);
  }
}

TEST(PreviewStreamSource, NothingYetIsSilenceNotAnEnd) {
  auto stream = std::make_shared<StreamBytes>();
  PreviewStreamSource source(stream, "stream");
  float block[512 * 2];
  const PreviewRead waiting = source.read(block, 512);
  EXPECT_EQ(waiting.frames, 0);
  EXPECT_FALSE(waiting.ended);
  EXPECT_EQ(waiting.error, "");
  // A stop lets a waiting read go at once, and it ends.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    source.cancel();
  });
  PreviewRead end;
  drain(source, &end);
  stopper.join();
  EXPECT_TRUE(end.ended);
}

TEST(PreviewStreamSource, AFailedOrOverlongStreamEndsSayingWhy) {
  test::ScratchDir dir;
  const std::string path = dir.file("tone.wav");
  ASSERT_EQ(test::writeSoundFile(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, 44100,
                                 [](int64_t i, int) { return static_cast<float>(0.1 * std::sin(0.02 * double(i))); }),
            "");
  const std::string bytes = fileBytes(path);
  struct Case {
    const char* name;
    int64_t cap;
    size_t sent;
    const char* error;
    std::string expectedError;
  } cases[] = {
      {"cut", StreamBytes::kDefaultMaxBytes, bytes.size() / 2, "the connection was lost", "the connection was lost"},
      {"capped", 100000, bytes.size(), nullptr, "the stream is longer than a preview holds (100000 bytes)"},
      {"empty", StreamBytes::kDefaultMaxBytes, 0, "", "the stream empty is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stream = std::make_shared<StreamBytes>(c.cap);
    stream->append(std::string_view(bytes).substr(0, c.sent));
    if (c.error) stream->finish(c.error);
    PreviewStreamSource source(stream, c.name);
    PreviewRead end;
    const std::vector<float> got = drain(source, &end);
    EXPECT_TRUE(end.ended);
    EXPECT_EQ(end.error, c.expectedError);
    EXPECT_LT(got.size(), 44100u * 2) << "only what came";
  }
}

}  // namespace
}  // namespace fenz
