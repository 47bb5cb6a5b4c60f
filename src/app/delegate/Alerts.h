#pragma once
// Messages for the user: a title, a text and one or more buttons, shown without stopping the
// program (the main loop goes on while the alert is up). The application shows them as message
// boxes over its window; tests put a recorder in their place.

#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QMessageBox;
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

// Message boxes over parent (window-modal, not blocking), one at a time. An alert that comes while
// one is up waits for it to close; a notice (one "OK", nothing to answer) of the same title as the
// one up, or as one waiting, is counted into that one ("and 3 more") instead, so a flood of
// failures from outside (300 damaged links sent to the running copy) makes one box, not 300.
class MessageBoxAlerts final : public Alerts {
 public:
  explicit MessageBoxAlerts(QWidget* parent) : parent_(parent) {}
  // The box still up goes with it, unanswered.
  ~MessageBoxAlerts() override;
  void show(const Alert& alert) override;

 private:
  struct Pending {
    Alert alert;
    int more = 0;  // notices of the same title counted into it
  };
  void open(Pending pending);
  void showNext();

  QWidget* parent_;
  QPointer<QMessageBox> box_;  // the one up
  Pending shown_;
  std::deque<Pending> waiting_;
};

}  // namespace fenz
