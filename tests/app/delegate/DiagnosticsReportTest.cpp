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
  EXPECT_GT(fenz::logEngineDiagnostics(engine, rack), 0);
  EXPECT_EQ(fenz::logEngineDiagnostics(engine, rack), 0) << "each condition is reported once";
  FenzLogFlush();
  int overflows = 0, pool = 0;
  for (const std::string& m : log.messages()) {
    if (m.rfind("Voice overflow!", 0) == 0) ++overflows;
    if (m.rfind("Event Pool empty", 0) == 0) ++pool;
  }
  EXPECT_GE(overflows, 1);
  EXPECT_EQ(pool, 1);
  AudioRack::destroy();
  AudioManager::destroy();
}

}  // namespace
