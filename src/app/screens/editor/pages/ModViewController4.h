#pragma once
// A fourth modulation page (form "ModView4"): ten slots that whoever shows it binds; it binds
// none itself.

#include "app/screens/editor/pages/EditPageController.h"

class ModViewController4 : public EditPageController {
  Q_OBJECT

 public:
  explicit ModViewController4(QObject* parent = nullptr);
};
