// The decimal separator: the user's, read once, unless a test chose another.
#include <atomic>

#include "platform/Platform.h"
#include "platform/PlatformInternal.h"

namespace vokta::platform {
namespace {

std::atomic<char16_t> g_separatorOverride{0};

}  // namespace

char16_t DecimalSeparator() {
  static const char16_t system = internal::SystemDecimalSeparator();
  const char16_t override = g_separatorOverride;
  return override != 0 ? override : system;
}

void SetDecimalSeparatorForTesting(char16_t separator) {
  g_separatorOverride = separator;
}

}  // namespace vokta::platform
