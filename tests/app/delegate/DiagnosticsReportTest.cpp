/*
 * Raises two of the engine's diagnostic counters by hand and follows them through
 * logEngineDiagnostics into the captured log. The manager and rack are reached through static
 * create and destroy calls, so the test takes them down itself, the rack before the manager it was
 * built on.
 */
#include <gtest/gtest.h>

#include "app/delegate/DiagnosticsReport.h"
#include "app/support/AppTestKit.h"
#include "engine/core/AudioEngine.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"

namespace {

TEST(DiagnosticsReport, WhatTheRenderThreadCountedReachesTheLog) {
  fenz::test::LogCapture log;
  AudioManager& manager = AudioManager::create(30.0f, 128, 64, false, {FENZ_RESOURCE_DIR, nullptr});
  AudioRack& rack = AudioRack::create(manager, {FENZ_RESOURCE_DIR});
  rack.setCountPerformer(3);
  AudioEngine& engine = *manager.getEngine();
  engine.diagnostics().voiceOverflows += 3;
  engine.diagnostics().eventPoolDrops += 1;
  // Two counters are above zero, so the result is 2: three overflows are one condition, logged
  // once with its count.
  EXPECT_EQ(fenz::logEngineDiagnostics(rack), 2);
  EXPECT_EQ(fenz::logEngineDiagnostics(rack), 0) << "each condition is reported once";
  FenzLogFlush();
  EXPECT_TRUE(log.contains("Voice overflow! (3 times)"));
  EXPECT_TRUE(log.contains("Event Pool empty"));
  AudioRack::destroy();
  AudioManager::destroy();
}

}  // namespace
