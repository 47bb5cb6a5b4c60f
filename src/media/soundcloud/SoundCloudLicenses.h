#pragma once
// The seven licences a track is uploaded under: the title the upload panel's licence button shows
// and the value sent as "track[license]", side by side.

#include <array>
#include <cstddef>

namespace fenz::media {

struct SoundCloudLicense {
  const char* title;
  const char* value;
};

inline constexpr std::array<SoundCloudLicense, 7> kSoundCloudLicenses{{
    {"ALL Rights Reserved", "all-rights-reserved"},
    {"Creative Commons", "cc-by"},
    {"CC Noncommercial", "cc-by-nc"},
    {"CC No Derivatives", "cc-by-nd"},
    {"CC Share Alike", "cc-by-sa"},
    {"CC NC Non Derivates", "cc-by-nc-nd"},
    {"CC NC Share Alike", "cc-by-nc-sa"},
}};

// The licence after index, back to the first after the last.
constexpr int nextLicenseIndex(int index) {
  return (index + 1) % static_cast<int>(kSoundCloudLicenses.size());
}

}  // namespace fenz::media
