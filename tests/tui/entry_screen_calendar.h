// A stand-in calendar for the entry-screen tests (the component takes the program's day
// arithmetic from outside): every month has 31 days except February (29), 372 days a
// year, day 0 is 1 January 1600; "today" is settable.
#pragma once

#include "tui/entry_screen.h"

namespace zr::tui {

inline int32_t TestDay(int y, unsigned m, unsigned d) {
  return (y - 1600) * 372 + static_cast<int32_t>((m - 1) * 31 + d - 1);
}

struct TestCalendar {
  int32_t today = 0;
  DateCalendar Get() {
    return {[](int32_t day, int& y, unsigned& m, unsigned& d) {
              if (day < 0) return false;
              y = 1600 + day / 372;
              m = static_cast<unsigned>(day % 372 / 31 + 1);
              d = static_cast<unsigned>(day % 31 + 1);
              return !(m == 2 && d > 29);
            },
            [](int y, unsigned m, unsigned d) -> int32_t {
              if (y < 1600 || m < 1 || m > 12 || d < 1 || d > 31 || (m == 2 && d > 29)) return -1;
              return TestDay(y, m, d);
            },
            [this] { return today; }};
  }
};

}  // namespace zr::tui
