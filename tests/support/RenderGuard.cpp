/*
 * Counts heap allocations and frees made on the render thread and, unless told otherwise, aborts
 * at the first. The hooks all lead to onAllocation, which ignores other threads. Sanitizer builds
 * register hooks with the sanitizer's runtime; other builds define the malloc family here and pass
 * each call on to glibc's own functions.
 */
#include "support/RenderGuard.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "common/RenderThread.h"

namespace {
// Both atomics are initialised at compile time, so they are valid for allocations made before
// static constructors run.
std::atomic<uint64_t> violationCount{0};
std::atomic<bool> abortOnViolation{true};

void onAllocation() {
  // Runs on every hooked call, so this check must not allocate, or it would re-enter itself
  // without end.
  if (!fenz::inRenderThread()) return;
  violationCount.fetch_add(1, std::memory_order_relaxed);
  if (abortOnViolation.load(std::memory_order_relaxed)) {
    // Written with plain write, as stdio might allocate and come back here; sizeof msg - 1 leaves
    // out the closing zero.
    static const char msg[] = "RenderGuard: heap allocation or free on the render thread\n";
    (void)!write(2, msg, sizeof msg - 1);
    std::abort();
  }
}
}  // namespace

namespace fenz::test {
uint64_t RenderGuard::violations() { return violationCount.load(); }
void RenderGuard::setAbortOnViolation(bool v) { abortOnViolation.store(v); }
}  // namespace fenz::test

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers own malloc; they offer hooks instead.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                        void (*free_hook)(const volatile void*));
namespace {
void mallocHook(const volatile void*, size_t) { onAllocation(); }
void freeHook(const volatile void* p) {
  if (p) onAllocation();
}
struct InstallHooks {
  // Registered from a static object's constructor, so the hooks are in place before main.
  InstallHooks() { __sanitizer_install_malloc_and_free_hooks(mallocHook, freeHook); }
} installHooks;
}  // namespace
#else
// Interpose glibc's allocator; every call still ends in the same heap.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n) {
  onAllocation();
  return __libc_malloc(n);
}
void* calloc(size_t n, size_t m) {
  onAllocation();
  return __libc_calloc(n, m);
}
void* realloc(void* p, size_t n) {
  onAllocation();
  return __libc_realloc(p, n);
}
void free(void* p) {
  // Freeing null does nothing to the heap, so it is not counted.
  if (p) onAllocation();
  __libc_free(p);
}
void* aligned_alloc(size_t align, size_t n) {
  onAllocation();
  return __libc_memalign(align, n);
}
void* memalign(size_t align, size_t n) {
  onAllocation();
  return __libc_memalign(align, n);
}
int posix_memalign(void** out, size_t align, size_t n) {
  onAllocation();
  void* p = __libc_memalign(align, n);
  // The error is the return value, and *out stays untouched on failure.
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
}
#endif
