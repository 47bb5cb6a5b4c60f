#pragma once
// A second oscillator page (form "OscView2"): ten slots that whoever shows it binds; it binds
// none itself.

#include "app/screens/editor/pages/EditPageController.h"

class OscViewController2 : public EditPageController {
  Q_OBJECT

 public:
  explicit OscViewController2(QObject* parent = nullptr);
};
