#include "ui/DeviceFamilyChoice.h"

#include "platform/settings/Settings.h"

namespace fenz::ui {

DeviceFamily chooseDeviceFamily(const QStringList& arguments, const fenz::Settings* settings) {
  if (arguments.contains(QStringLiteral("--phone"))) return DeviceFamily::kPhone;
  if (settings && QString::fromStdString(settings->stringForKey(kDeviceFamilyKey)).trimmed().toLower() == "phone")
    return DeviceFamily::kPhone;
  return DeviceFamily::kTablet;
}

}  // namespace fenz::ui
