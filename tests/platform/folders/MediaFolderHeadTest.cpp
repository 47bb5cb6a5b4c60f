// The first bytes of a media file (how the media list tells a MIDI file from audio): at most the
// count asked, fewer from a short file, and only from a regular file of a plain name; a FIFO of
// that name is refused without the open ever waiting for a writer.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <string>

#include "platform/folders/MediaFolder.h"
#include "support/TempDir.h"

namespace {

using fenz::FileFault;
using fenz::MediaFolder;

TEST(MediaFolderHead, FirstBytesOfRegularFilesOnly) {
  fenz::test::TempDir dir;
  std::ofstream(dir.file("song.mid"), std::ios::binary) << std::string("MThd\0\0\0\6", 8);
  std::ofstream(dir.file("tiny.wav"), std::ios::binary) << "MT";
  std::ofstream(dir.file(".hidden"), std::ios::binary) << "MThd";
  ASSERT_EQ(mkfifo(dir.file("pipe.mid").c_str(), 0600), 0);
  ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
  const MediaFolder folder(dir.path());

  struct Case {
    const char* name;
    bool ok;
    std::string bytes;  // when ok
    FileFault fault;    // when not
  };
  const Case cases[] = {
      {"song.mid", true, "MThd", FileFault::kSystem},  {"tiny.wav", true, "MT", FileFault::kSystem},
      {"pipe.mid", false, "", FileFault::kNotRegular}, {"folder", false, "", FileFault::kNotRegular},
      {"missing.mid", false, "", FileFault::kSystem},  {".hidden", false, "", FileFault::kBadName},
      {"../song.mid", false, "", FileFault::kBadName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto read = std::async(std::launch::async, [&] { return folder.readHead(c.name, 4); });
    if (read.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
      const int fd = open(dir.file(c.name).c_str(), O_WRONLY | O_NONBLOCK);  // lets a waiting open go
      if (fd >= 0) close(fd);
      FAIL() << "the open waited";
    }
    const auto head = read.get();
    ASSERT_EQ(head.ok(), c.ok) << (head.ok() ? "" : head.error().message());
    if (c.ok) {
      EXPECT_EQ(*head, c.bytes);
    } else {
      EXPECT_EQ(head.error().fault, c.fault);
    }
  }
}

}  // namespace
