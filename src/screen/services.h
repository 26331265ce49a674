// The screen services in one include: windows and message boxes, pick lists, entries,
// the fatal-error exit, file tests, the program-wide values and the small utilities
// through which every part of the program talks to the user.
#pragma once

#include "screen/bottom_line.h"
#include "screen/colors.h"
#include "screen/editor_error.h"
#include "screen/editor_keys.h"
#include "screen/entry.h"
#include "screen/fatal_error.h"
#include "screen/file_tests.h"
#include "screen/pick.h"
#include "screen/program_exit.h"
#include "screen/program_values.h"
#include "screen/startup.h"
#include "screen/windows.h"
