// Owns the Repair/Purge dialog: the questions that fill the purge choices (remove mail,
// by date with the number of days, by example with the "Select Purge Example" screen),
// then the base's pack. Relies on base/pack.h, the screen services and the header screen.
#pragma once

namespace zr::reader {

// The main menu's Repair/Purge. Esc on any question leaves the base untouched.
void MaintainMessageBase();

}  // namespace zr::reader
