#pragma once
// Marks code that runs on the render thread. While a RenderScope is alive the thread flushes
// denormals to zero, and the test build's allocation guard treats any allocation as a fault.

namespace fenz {

bool inRenderThread();

class RenderScope {
 public:
  RenderScope();
  ~RenderScope();
  RenderScope(const RenderScope&) = delete;
  RenderScope& operator=(const RenderScope&) = delete;

 private:
  unsigned savedFpState_;
};

}  // namespace fenz
