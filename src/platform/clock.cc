/*
 * Provides the system-backed clock and the switch that replaces it. CurrentClock looks at the
 * installed pointer on each call, so a change takes effect from the next call on.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace zr::platform {
namespace {

class RealClock : public Clock {
 public:
  LocalDateTime Now() override {
    time_t t = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&t, &local);
    // The C library counts years from 1900 and months from 0.
    return LocalDateTime{local.tm_year + 1900,
                         static_cast<unsigned>(local.tm_mon + 1),
                         static_cast<unsigned>(local.tm_mday),
                         local.tm_hour,
                         local.tm_min,
                         local.tm_sec};
  }
  int64_t MonotonicMilliseconds() override {
    using namespace std::chrono;
    // The starting point of this count is arbitrary; only differences between two readings mean
    // something.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  void SleepMilliseconds(int milliseconds) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  }
};

// Not owned: an installed clock must outlive its use here.
Clock* installed = nullptr;

}  // namespace

Clock& SystemClock() {
  static RealClock clock;
  return clock;
}

Clock& CurrentClock() {
  return installed ? *installed : SystemClock();
}

void SetCurrentClock(Clock* clock) {
  installed = clock;
}

}  // namespace zr::platform
