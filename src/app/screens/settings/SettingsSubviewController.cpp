/*
 * Searches both tables in parallel: parameter 7 is item 2 in group 1, but item 11 in group 0.
 */
#include "app/screens/settings/SettingsSubviewController.h"

int SettingsSubviewController::findParamIdx(int param, int group) {
  for (int k = 0; k < kPerfParamCount; ++k)
    if (FZperfParamIdx[k] == param && FZperfGroupIdx[k] == group) return k;
  return 0;
}
