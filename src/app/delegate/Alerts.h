#pragma once
// Messages for the user: a title, a text and one or more buttons, shown without stopping the
// program (the main loop goes on while the alert is up). The application shows them as message
// boxes over its window; tests put a recorder in their place.

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace fenz {

struct Alert {
  QString title;
  QString message;
  QStringList buttons;                   // empty: one "OK"
  std::function<void(int button)> done;  // the index of the button pressed; -1 when closed otherwise
};

class Alerts {
 public:
  virtual ~Alerts() = default;
  virtual void show(const Alert& alert) = 0;
};

// Message boxes over parent (window-modal, not blocking).
class MessageBoxAlerts final : public Alerts {
 public:
  explicit MessageBoxAlerts(QWidget* parent) : parent_(parent) {}
  void show(const Alert& alert) override;

 private:
  QWidget* parent_;
};

}  // namespace fenz
