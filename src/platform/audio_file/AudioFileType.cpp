/*
 * Finds the extension and MIME type for a libsndfile format in one table. The functions taking a
 * path open the file to get its format number and pass that to the ones taking a format. A file
 * that cannot be opened gives format 0, which matches no row and ends at the WAV defaults.
 */
#include "platform/audio_file/AudioFileType.h"

#include <sndfile.h>

namespace fenz {
namespace {

struct TypeName {
  int major;
  int subtype;  // 0: any subtype
  const char* extension;
  const char* mime;
};

// The first row that matches wins; subtype rows come before their type's general row.
constexpr TypeName kTypeNames[] = {
    {SF_FORMAT_WAV, 0, "wav", "audio/wav"},
    {SF_FORMAT_WAVEX, 0, "wav", "audio/wav"},
    {SF_FORMAT_RF64, 0, "wav", "audio/wav"},
    {SF_FORMAT_W64, 0, "w64", "audio/x-w64"},
    {SF_FORMAT_AIFF, 0, "aiff", "audio/aiff"},
    {SF_FORMAT_CAF, 0, "caf", "audio/x-caf"},
    {SF_FORMAT_FLAC, 0, "flac", "audio/flac"},
    {SF_FORMAT_OGG, SF_FORMAT_OPUS, "opus", "audio/ogg"},
    {SF_FORMAT_OGG, 0, "ogg", "audio/ogg"},
    {SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_I, "mp1", "audio/mpeg"},
    {SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_II, "mp2", "audio/mpeg"},
    {SF_FORMAT_MPEG, 0, "mp3", "audio/mpeg"},
    {SF_FORMAT_AU, 0, "au", "audio/basic"},
    {SF_FORMAT_NIST, 0, "sph", "audio/x-nist"},
};

// The masks drop the byte-order bits, so they cannot spoil a match. Ogg with Vorbis passes over
// the Opus row and lands on the general "ogg" row. The pointer refers to the constant table and
// stays valid.
const TypeName* find(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  const int subtype = format & SF_FORMAT_SUBMASK;
  for (const TypeName& t : kTypeNames) {
    if (t.major == major && (t.subtype == 0 || t.subtype == subtype)) return &t;
  }
  return nullptr;
}

// Opens the file only to learn its format; 0 when it is not audio.
int formatOf(const std::string& path) {
  // libsndfile wants the format field to be zero when a file is opened for reading.
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) return 0;
  sf_close(f);
  return info.format;
}

}  // namespace

std::string audioFileExtensionForFormat(int format) {
  if (const TypeName* t = find(format)) return t->extension;
  // The rarer types carry the names libsndfile gives them.
  SF_FORMAT_INFO info{};
  info.format = format & SF_FORMAT_TYPEMASK;
  // Format 0 skips the query. sf_command needs no open file for this question and returns 0 on
  // success.
  if (info.format != 0 && sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info) == 0 && info.extension &&
      info.extension[0] != '\0')
    return info.extension;
  return "wav";
}

std::string audioFileMimeTypeForFormat(int format) {
  // libsndfile supplies no MIME names, so unlike the extension there is no second place to look.
  if (const TypeName* t = find(format)) return t->mime;
  return "audio/wav";
}

std::string audioFileExtension(const std::string& path) {
  return audioFileExtensionForFormat(formatOf(path));
}

std::string audioFileMimeType(const std::string& path) {
  return audioFileMimeTypeForFormat(formatOf(path));
}

}  // namespace fenz
