#pragma once
// A text field in the LCD colours: bold dark text on no background and no border, no predictive
// text or automatic capitals, and Return does nothing while the field is empty.

#include <QLineEdit>

class DigiField : public QLineEdit {
  Q_OBJECT

 public:
  explicit DigiField(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
};
