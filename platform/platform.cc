// The installed platform services.
#include "platform/platform.h"

namespace {
Platform g_platform;
}  // namespace

// Both separators are refused on every system, so "A\B" is not plain here either; DirectoryFiles
// overrides this to refuse colons and device names too.
bool Files::IsPlainName(std::string_view name) const {
  return name.find_first_of("/\\") == std::string_view::npos;
}

std::string CannotWrite(std::string_view name, std::string_view reason) {
  return std::string(name).append(": cannot write: ").append(reason);
}

std::string CannotRead(std::string_view name, std::string_view reason) {
  return std::string(name).append(": cannot read: ").append(reason);
}

Platform& CurrentPlatform() { return g_platform; }

std::string SamplesFolder() {
  // The hook may be null; the compiled-in folder then answers.
  return g_platform.samples_folder != nullptr ? g_platform.samples_folder() : KH_SAMPLES_DIR;
}

Platform InstallPlatform(const Platform& platform) {
  // Copied before the overwrite, so that the caller can install it again later.
  Platform previous = g_platform;
  g_platform = platform;
  return previous;
}
