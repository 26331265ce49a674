// Owns the program's sense of time: the local date and time, a monotonic millisecond
// count and waits. The program reads time only through the current Clock, so tests can
// install a fixed clock whose waits return at once.
#pragma once

#include <cstdint>

namespace zr::platform {

struct LocalDateTime {
  int year = 1600;
  unsigned month = 1;  // 1 to 12
  unsigned day = 1;    // 1 to 31
  int hour = 0;        // 0 to 23
  int minute = 0;
  int second = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime Now() = 0;
  virtual int64_t MonotonicMilliseconds() = 0;
  virtual void SleepMilliseconds(int milliseconds) = 0;
};

// The real clock: local time from the system, waits that really wait.
Clock& SystemClock();

// The clock the program uses; SystemClock() unless a test installed another.
Clock& CurrentClock();
// Installs `clock` (not owned; nullptr puts the system clock back).
void SetCurrentClock(Clock* clock);

// A clock for tests: fixed local time that only moves when told to, and waits that
// return at once but advance the monotonic count.
class FixedClock : public Clock {
 public:
  explicit FixedClock(LocalDateTime now) : now_(now) {}
  LocalDateTime Now() override { return now_; }
  int64_t MonotonicMilliseconds() override { return monotonic_; }
  void SleepMilliseconds(int milliseconds) override { monotonic_ += milliseconds; }
  void Set(LocalDateTime now) { now_ = now; }

 private:
  LocalDateTime now_;
  int64_t monotonic_ = 0;
};

}  // namespace zr::platform
