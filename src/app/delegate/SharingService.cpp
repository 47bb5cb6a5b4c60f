/*
 * Keeps the registered client factory in one function-local static, built on first use, so
 * registration does not depend on initialization order.
 */
#include "app/delegate/SharingService.h"

namespace fenz {

namespace {
SharingClientFactory& factory() {
  static SharingClientFactory f;
  return f;
}
}  // namespace

void setSharingClientFactory(SharingClientFactory f) {
  factory() = std::move(f);
}

const SharingClientFactory& sharingClientFactory() {
  return factory();
}

}  // namespace fenz
