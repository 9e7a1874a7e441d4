// The installed platform services.
#include "platform/platform.h"

namespace {
Platform g_platform;
}  // namespace

Platform& CurrentPlatform() { return g_platform; }

Platform InstallPlatform(const Platform& platform) {
  Platform previous = g_platform;
  g_platform = platform;
  return previous;
}
