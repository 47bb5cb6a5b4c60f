/*
 * The command line wins before the settings are read; null settings, or any text but "phone" once
 * trimmed and lower-cased, give the tablet.
 */
#include "ui/DeviceFamilyChoice.h"

#include <QString>

#include "platform/settings/Settings.h"

namespace fenz::ui {

DeviceFamily chooseDeviceFamily(bool phoneAsked, const fenz::Settings* settings) {
  if (phoneAsked) return DeviceFamily::kPhone;
  if (settings && QString::fromStdString(settings->stringForKey(kDeviceFamilyKey)).trimmed().toLower() == "phone")
    return DeviceFamily::kPhone;
  return DeviceFamily::kTablet;
}

}  // namespace fenz::ui
