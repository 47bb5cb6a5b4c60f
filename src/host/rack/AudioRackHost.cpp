/*
 * Adapts an audio manager to the rack's host struct.
 */
#include "host/rack/AudioRackHost.h"

#include "host/audio/AudioManager.h"

AudioRackHost AudioRackHostOf(AudioManager& manager) {
  AudioRackHost host;
  host.engine = manager.getEngine();
  host.engineLock = &AudioManager::getLock();
  // Captures nothing, so it converts to a plain function pointer; m is clockContext.
  host.sampleClock = [](void* m) { return static_cast<AudioManager*>(m)->currentSampleTime(); };
  host.clockContext = &manager;
  return host;
}
