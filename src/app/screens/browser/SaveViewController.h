#pragma once
// The save page of the sound editor: the browser on the user banks (its forms have no factory
// selector, so nothing is ever saved over a factory program), a name field and a Save button.
//
// Save puts the proposed name (or the marked slot's title) in the field and opens it for typing,
// with the arpeggiator switched off meanwhile (a running arpeggio would play under the typing).
// Return saves the edited sound under the typed name into the marked slot, switches the
// arpeggiator back as it was and writes the user's bank file into the private folder. A touch on
// the page outside the field, or the field losing the keyboard, empties it and saves nothing; the
// arpeggiator then stays off. Names are UTF-8 all the way to the bank file and back.
//
// Forms "SaveView" (the phone editor's page area) and "SaveView-iPad" (the tablet's second editor
// panel): the browser's outlets, "digiField" and "saveButton". Main thread only.

#include <QPointer>
#include <QString>

#include "app/screens/browser/SoundsSelectViewController.h"
#include "ui/kvz/TextFieldDelegate.h"
#include "ui/lcd/DigiField.h"

class MainViewController;

class SaveViewController : public SoundsSelectViewController, public fenz::ui::TextFieldDelegate {
  Q_OBJECT

 public:
  explicit SaveViewController(QObject* parent = nullptr);

  // Marks the main screen's current program, or the first program of the first user bank when
  // the current one is a factory program.
  void reload();
  // The Save button.
  void save(QObject* sender);
  // Return: restores the arpeggiator, saves when the field holds a name, and closes the field.
  void saveAction();
  // The name the next Save proposes; empty: none (the slot's title is proposed).
  void setDefaultName(const QString& name) { defaultName_ = name; }
  const QString& defaultName() const { return defaultName_; }

  bool textFieldShouldReturn(QLineEdit* field) override;
  void textFieldDidEndEditing(QLineEdit* field) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;

  // Whether Save has opened the field and Return or a touch outside has not closed it yet.
  bool isEditing() const { return editing_; }
  // The arpeggiator switch as Save found it.
  float arpOn() const { return arpOn_; }

  DigiField* digiField() const { return digiField_; }
  DigiButton* saveButton() const { return saveButton_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  MainViewController* main() const;
  // Gives up the keyboard and empties the field.
  void resignField();

  QPointer<DigiField> digiField_;
  QPointer<DigiButton> saveButton_;
  QString defaultName_;
  float arpOn_ = 0.0f;
  bool editing_ = false;
};
