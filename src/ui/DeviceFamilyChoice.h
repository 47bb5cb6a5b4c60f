#pragma once
// Which layout the program starts in: the phone's when the command line says --phone or the
// "Device Family" setting reads "phone" (any case); the tablet's otherwise. Start-up calls it
// once and hands the answer to setDeviceFamily before any screen is built.

#include <QStringList>

#include "ui/DeviceFamily.h"

namespace fenz {
class Settings;
}

namespace fenz::ui {

inline constexpr char kDeviceFamilyKey[] = "Device Family";

DeviceFamily chooseDeviceFamily(const QStringList& arguments, const fenz::Settings* settings);

}  // namespace fenz::ui
