// A test fixture that gives every test a fresh 80 x 25 headless terminal and program-wide
// screen, and takes it away afterwards.
#pragma once

#include <gtest/gtest.h>

#include "tui/headless_terminal.h"
#include "tui/ui.h"

namespace zr::tui {

class TuiTest : public ::testing::Test {
 protected:
  void SetUp() override { terminal_ = &InstallHeadless(25); }
  void TearDown() override { UninstallTerminal(); }

  // Fills the screen with a pattern, so that restoring can be seen.
  static void FillPattern() {
    for (int r = 1; r <= Screen().Rows(); ++r)
      for (int c = 1; c <= Screen().Columns(); ++c)
        Screen().Put(c, r, static_cast<uint8_t>('a' + (c + r) % 26), static_cast<uint8_t>(r));
  }

  HeadlessTerminal* terminal_ = nullptr;
};

}  // namespace zr::tui
