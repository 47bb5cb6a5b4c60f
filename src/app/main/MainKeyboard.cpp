/*
 * Forwards each call to the model that the derived class returns from model(). The model is asked
 * for anew on every call and nothing is kept here, so a derived class needs a valid model before
 * the first call.
 */
#include "app/main/MainKeyboard.h"

#include "ui/keyboard/KeyboardModel.h"

namespace fenz {

int MainKeyboard::getPerformerIdx() {
  return model().getPerformerIdx();
}
void MainKeyboard::pressKey(int key, int source) {
  model().pressKey(key, source);
}
void MainKeyboard::pressKey(int key, float velocity, int64_t time, int source) {
  model().pressKey(key, velocity, time, source);
}
void MainKeyboard::releaseKey(int key, int64_t time, int source) {
  model().releaseKey(key, time, source);
}
bool MainKeyboard::isKeyDown(int key) {
  return model().isKeyDown(key);
}
bool MainKeyboard::isHold() {
  return model().isHold();
}
void MainKeyboard::setHold(bool on) {
  model().setHold(on);
}
bool MainKeyboard::useVelocity() {
  return model().useVelocity();
}
void MainKeyboard::scrollToLowestKeyDown() {
  model().scrollToLowestKeyDown();
}
void MainKeyboard::saveVirtualPositionToDefaults() {
  model().saveVirtualPositionToDefaults();
}
// The pair goes to the model as two separate calls, the parameter first and then the group.
void MainKeyboard::setExpression(int param, int group) {
  model().setExpressionParamIdx(param);
  model().setExpressionGroupIdx(group);
}

}  // namespace fenz
