/*
 * Counts nested scopes per thread and switches the SSE control register for their duration. Each
 * scope restores the value it saved, so scopes must end in reverse order on their own thread.
 */
#include "common/RenderThread.h"

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#define FENZ_HAVE_MXCSR 1
#endif

namespace fenz {
namespace {
thread_local int renderDepth = 0;
}

bool inRenderThread() { return renderDepth > 0; }

RenderScope::RenderScope() : savedFpState_(0) {
#ifdef FENZ_HAVE_MXCSR
  savedFpState_ = _mm_getcsr();
  _mm_setcsr(savedFpState_ | 0x8040u);  // FTZ (bit 15) and DAZ (bit 6)
#endif
  ++renderDepth;
}

RenderScope::~RenderScope() {
  --renderDepth;
#ifdef FENZ_HAVE_MXCSR
  _mm_setcsr(savedFpState_);
#endif
}

}  // namespace fenz
