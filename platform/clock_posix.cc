// The system clock, in local time.
#include <ctime>

#include "platform/real_platform.h"

namespace {

class SystemClock : public Clock {
 public:
  ClockTime Now() override {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // A time the zone rules cannot convert is shown in UTC rather than as
    // a date of zeros.
    if (localtime_r(&now, &local) == nullptr && gmtime_r(&now, &local) == nullptr) return {};
    // A leap second (60) is shown as 59, the last second of the minute.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec > 59 ? 59 : local.tm_sec};
  }
};

}  // namespace

std::unique_ptr<Clock> NewSystemClock() { return std::make_unique<SystemClock>(); }
