/*
 * Moves audio between the media folder and the general pasteboard. Export probes the file,
 * converts it through convertToRecordingFormat if it is not linear PCM, then splits the bytes into
 * pasteboard items. Import goes the other way: it joins the items in memory, writes them to a
 * temporary file, names that by its content and copies it into the folder. Failures are told
 * through the log, the returned status or the result's alerts.
 */
#include "media/share/BeatMakerPasteboard.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "media/share/ShareRules.h"
#include "platform/audio_file/AudioFileDecoder.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/pasteboard/GeneralPasteboard.h"
#include "platform/pasteboard/PasteboardItems.h"

namespace fenz::media {

namespace {

constexpr int64_t kConversionBlockFrames = 512;

void say(const ShareLog& log, const std::string& line) {
  if (log) log(line);
}

std::string systemError(int err) {
  return std::strerror(err);
}

}  // namespace

// The decoder is checked before the writer opens, so an unreadable source never touches target.
// After that, each early exit from the loop abandons the writer, and only commit puts the file in
// place.
AudioFileStatus convertToRecordingFormat(const std::string& source, const std::string& target, ExistingFile existing,
                                         const std::atomic<bool>* stop,
                                         const std::function<void(int64_t frames)>& blocks) {
  AudioFileDecoder decoder(source, INT64_MAX / 2);
  if (!decoder.ok()) return decoder.status();
  WaveFileWriter writer;
  if (AudioFileStatus s = writer.open(target, WaveContainer::Wave, existing); !s) return s;
  // Two floats for each frame, because the recording format is stereo.
  std::vector<float> block(static_cast<size_t>(kConversionBlockFrames) * 2);
  for (;;) {
    // Looked at once per block, so a stop takes effect after at most one more block of 512 frames.
    if (stop && stop->load(std::memory_order_relaxed)) {
      writer.abandon();
      AudioFileStatus stopped;
      stopped.error = "the conversion was stopped";
      stopped.step = AudioFileStep::Write;
      return stopped;
    }
    const int64_t got = decoder.read(block.data(), kConversionBlockFrames);
    // Tested before the count, so that a failed read is not taken for the end of the source and a
    // cut-off file committed.
    if (!decoder.ok()) {
      writer.abandon();
      return decoder.status();
    }
    if (got == 0) break;
    if (AudioFileStatus s = writer.write(block.data(), static_cast<size_t>(got)); !s) {
      writer.abandon();
      return s;
    }
    // This is the running total, not the size of the block just written.
    if (blocks) blocks(writer.framesWritten());
  }
  return writer.commit();
}

// ok and items are set only after setItems, so on any failure the result stays false and the
// pasteboard keeps what it had.
BeatMakerExport exportBeatMakerPasteboard(const MediaFolder& folder, const std::string& name,
                                          const std::string& tempDir, GeneralPasteboard& pasteboard,
                                          const ShareLog& log) {
  BeatMakerExport result;
  const std::string path = folder.pathOf(name);
  const AudioFileInfoResult probe = probeAudioFile(path);
  if (!probe) {
    say(log, std::string(probe.step == AudioFileStep::Open ? "ExtAudioFileOpenURL" : "ExtAudioFileGetProperty") +
                 " returns " + std::to_string(probe.code) + " for " + FenzPrintable(name));
    return result;
  }

  std::string bytes;
  if (!isLinearPcm(probe.info.format)) {
    say(log, "Do conversion for BM export");
    const std::optional<std::string> target = FenzUniquePath(tempDir, kBeatMakerExportName);
    if (!target) {
      say(log, "BM export: no temporary file in " + FenzPrintable(tempDir));
      return result;
    }
    if (const AudioFileStatus s = convertToRecordingFormat(path, *target); !s) {
      say(log, "BM export: the conversion of " + FenzPrintable(name) + " failed: " + FenzPrintable(s.error));
      return result;
    }
    FileResult<std::string> converted = readRegularFile(*target, kPasteboardMaxBytes);
    // Removed before the read is judged, so the converted file goes whether or not it could be
    // read.
    unlink(target->c_str());
    if (!converted) {
      say(log, "BM export: " + converted.error().message());
      return result;
    }
    bytes = std::move(converted.value());
  } else {
    // Linear PCM of any rate or width goes out byte for byte as it is stored.
    FileResult<std::string> read = folder.read(name, kPasteboardMaxBytes);
    if (!read) {
      say(log, "BM export: " + read.error().message());
      return result;
    }
    bytes = std::move(read.value());
  }

  std::vector<PasteboardItem> items;
  // The pieces are views into bytes, which must therefore outlive the loop; the QByteArray
  // constructor copies each one. A file of 12,000,000 bytes makes two full items and one of
  // 1,514,240.
  for (std::string_view piece : splitPasteboardItems(bytes))
    items.push_back({{{kPasteboardAudioType, QByteArray(piece.data(), static_cast<qsizetype>(piece.size()))}}});
  pasteboard.setItems(items);
  result.ok = true;
  result.items = items.size();
  return result;
}

BeatMakerImport importBeatMakerPasteboard(const GeneralPasteboard& pasteboard, const MediaFolder& folder,
                                          const std::string& tempDir, const ShareLog& log) {
  BeatMakerImport result;
  const std::vector<int> indexes = pasteboard.itemsWithType(kPasteboardAudioType);
  if (indexes.empty()) {
    result.alerts.emplace_back(kBeatMakerNoItems);
    return result;
  }
  const std::vector<QByteArray> data = pasteboard.dataForType(kPasteboardAudioType, indexes);
  std::vector<std::string_view> pieces;
  // These views point into data, so it has to stay alive and unchanged until they are joined.
  for (const QByteArray& d : data) pieces.emplace_back(d.constData(), static_cast<size_t>(d.size()));
  std::string joined;
  if (!joinPasteboardItems(pieces, &joined)) {
    say(log, "BeatMaker Pasteboard: the paste is larger than " + std::to_string(kPasteboardMaxBytes) + " bytes");
    result.alerts.emplace_back(kBeatMakerNothing);
    return result;
  }
  // Items with nothing in them make no file: an empty file is not a recording.
  if (joined.empty()) {
    result.alerts.emplace_back(kBeatMakerNothing);
    return result;
  }

  const std::string temp = FenzUniquePath(tempDir, kBeatMakerPasteName).value_or(tempDir + "/" + kBeatMakerPasteName);
  // O_EXCL makes this fail if anything already has the name, so the first attempt never
  // overwrites. Mode 0600 keeps the file to its owner.
  int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    say(log, "BeatMaker Pasteboard: cannot create " + FenzPrintable(temp) + ": " + systemError(errno));
    result.alerts.emplace_back(kBeatMakerCantCreate);
    // Without O_CREAT this can only take over a file that already exists, emptying it. If it
    // succeeds the import goes on, so a result may hold both an alert and a stored name.
    fd = open(temp.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      result.alerts.emplace_back(kBeatMakerCantOpen);
      return result;
    }
  }
  bool written = true;
  // write may take only part of the data, so done advances by what it accepted. An interrupted
  // call is repeated; a return of 0 counts as failure, or the loop could spin.
  for (size_t done = 0; done < joined.size();) {
    const ssize_t n = write(fd, joined.data() + done, joined.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      written = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  // Saved at once, because close may change errno before it is logged.
  const int writeError = errno;
  close(fd);
  if (!written) {
    say(log, "BM Paste error: cannot write " + FenzPrintable(temp) + ": " + systemError(writeError));
    unlink(temp.c_str());
    return result;
  }

  // The extension comes from the bytes just written, so the file must be complete and closed by
  // now.
  const std::string name = beatMakerPasteFileName(FenzAudioExtensionFromContent(temp.c_str()));
  const FileResult<std::string> placed = folder.importCopy(temp, name);
  if (!placed) {
    say(log, "BM Paste error: " + placed.error().message());
    return result;
  }
  unlink(temp.c_str());
  // Read back from the placed path, since the folder may have chosen another name to avoid one in
  // use.
  result.storedName = FenzLastPathComponent(*placed);
  return result;
}

}  // namespace fenz::media
