// Owns the colour table's contents: the colour and monochrome default sets, every item's
// label, the /MONO and /COLORFILE options and the colour file COLORS.ZYR. The table
// itself and its item numbers are screen/colors.h; a fatal file error ends through
// screen::FatalErrorPlain.
//
// Colour file: exactly 90 bytes, no header. Byte n - 1 is item n's PC text attribute
// (foreground bits 0-3, background bits 4-6, blink bit 7). Any other size is refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "screen/colors.h"

namespace zr::settings {

inline constexpr const char* kDefaultColorFileName = "COLORS.ZYR";

extern const screen::ColorTable kColorDefaults;
extern const screen::ColorTable kMonochromeDefaults;

// The item's name in the colour editor; "" outside 1 to 90.
std::string_view ColorLabel(int item);

struct ColorOptions {
  bool monochrome = false;
  std::string colorFileName = kDefaultColorFileName;
};

// Reads /MONO (anywhere in an upper-cased parameter) and /COLORFILE (a parameter that,
// trimmed of blanks and control characters and upper-cased, is exactly "/COLORFILE": the
// next parameter, made into a full path; as the last parameter it is ignored; a later hit
// wins). `parameters` are the command-line words without the program's name.
ColorOptions ReadColorOptions(const std::vector<std::string>& parameters);

// Start-up: sets the monochrome switch (from /MONO, or a display without colours),
// chooses the colour file's name and fills screen::Colors() with the matching defaults.
void InitColors(const std::vector<std::string>& parameters, bool monochromeDisplay);
bool MonochromeSwitch();
const std::string& ColorFileName();

// Replaces the table by the colour file when it can be opened; a file of any size but 90
// bytes ends the program through FatalErrorPlain with
// ColorFileName() + " is the incorrect size!  Delete it and try again".
void LoadColors();
// Writes the 90 bytes to the colour file; when it cannot be written nothing is shown.
void SaveColors();
// Copies items 10-13 into the pick-list colours and items 14-19 into the menu colours
// (screen::AppliedColors()).
void ApplyColors();

}  // namespace zr::settings
