#pragma once
// The two layouts of every screen: the tablet layout (1024 x 768), the default, and the phone
// layout (480 x 320), chosen once at start-up by --phone or the "Device Family" setting. Every
// layout decision asks this one function.

namespace fenz::ui {

enum class DeviceFamily { kTablet, kPhone };

DeviceFamily deviceFamily();
// Start-up (and tests) choose the family before any screen is built.
void setDeviceFamily(DeviceFamily family);

inline bool isPhone() {
  return deviceFamily() == DeviceFamily::kPhone;
}
inline bool isTablet() {
  return deviceFamily() == DeviceFamily::kTablet;
}

struct FamilySize {
  int width;
  int height;
};
// The window of the family, in device-independent pixels.
constexpr FamilySize familyWindowSize(DeviceFamily family) {
  return family == DeviceFamily::kPhone ? FamilySize{480, 320} : FamilySize{1024, 768};
}

// The "-iPad" form variant on the tablet: formName("TapeView") is "TapeView-iPad" there.
const char* formSuffix();

}  // namespace fenz::ui
