// The system clock of Windows, in local time.
#include <windows.h>

#include "platform/real_platform.h"

namespace {

class SystemClock : public Clock {
 public:
  ClockTime Now() override {
    SYSTEMTIME local{};
    ::GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
  }
};

}  // namespace

std::unique_ptr<Clock> NewSystemClock() { return std::make_unique<SystemClock>(); }
