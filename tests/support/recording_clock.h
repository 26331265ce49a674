// Owns the one fixed clock of the test fixtures: local time stands still, waits return
// at once, and each wait is recorded with what the fixture wants to keep of that moment
// (the screen, the rows as text, a box's text). Relies on platform::FixedClock only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/clock.h"

namespace zr::testing {

template <typename Snapshot>
class RecordingClock : public platform::FixedClock {
 public:
  using TakeSnapshot = std::function<Snapshot()>;

  explicit RecordingClock(platform::LocalDateTime now, TakeSnapshot take = nullptr)
      : FixedClock(now), take(std::move(take)) {}
  // A clock that the fixture forgot to take away is never left current once it is gone.
  ~RecordingClock() override {
    if (&platform::CurrentClock() == this) platform::SetCurrentClock(nullptr);
  }

  void SleepMilliseconds(int milliseconds) override {
    FixedClock::SleepMilliseconds(milliseconds);
    waits.push_back(milliseconds);
    shown.push_back(take ? take() : Snapshot{});
  }

  TakeSnapshot take;            // what to keep at a wait; nothing taken while it is empty
  std::vector<int> waits;       // every wait's length, in order
  std::vector<Snapshot> shown;  // shown[i] was kept at waits[i]
};

}  // namespace zr::testing
