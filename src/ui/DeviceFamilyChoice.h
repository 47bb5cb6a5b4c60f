#pragma once
// Which layout the program starts in: the phone's when the command line asked for it (--phone)
// or the "Device Family" setting reads "phone" (any case); the tablet's otherwise. Start-up calls
// it once and hands the answer to setDeviceFamily before any screen is built.

#include "ui/DeviceFamily.h"

namespace fenz {
class Settings;
}

namespace fenz::ui {

inline constexpr char kDeviceFamilyKey[] = "Device Family";

DeviceFamily chooseDeviceFamily(bool phoneAsked, const fenz::Settings* settings);

}  // namespace fenz::ui
