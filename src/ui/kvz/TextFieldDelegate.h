#pragma once
// What the owner of a text field hears of its editing, as a touch screen's text fields tell their
// delegate: Return pressed, and the end of the edit when the field gives up the keyboard focus
// (another view took it, the field was disabled or hidden; not a window merely losing the focus).
// The field's text is the user's as typed.

class QLineEdit;

namespace fenz::ui {

class TextFieldDelegate {
 public:
  virtual ~TextFieldDelegate() = default;
  // Answers whether the field should do its own Return processing (nothing, for our fields).
  virtual bool textFieldShouldReturn(QLineEdit* field) {
    (void)field;
    return false;
  }
  virtual void textFieldDidEndEditing(QLineEdit* field) { (void)field; }
};

// Tells delegate (not owned; null: nobody) of the field's editing, in place of any delegate before.
void setTextFieldDelegate(QLineEdit* field, TextFieldDelegate* delegate);
TextFieldDelegate* textFieldDelegate(const QLineEdit* field);

}  // namespace fenz::ui
