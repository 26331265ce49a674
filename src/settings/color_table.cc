/*
 * Chooses the attribute bytes the program draws with and moves them between memory and the colour
 * file. InitColors comes first: it fixes the file name and fills the shared table with a default
 * set, which LoadColors then replaces from the file. Neither touches the toolkit's colours, so
 * ApplyColors has to follow them, and again after a change to a pick-list or menu item. SaveColors
 * writes the shared table back under the same name.
 */
#include "settings/color_table.h"

#include "fields/command_line.h"
#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "screen/fatal_error.h"

namespace zr::settings {
namespace {

// Position is the only link between a label and its item: entry n - 1 names item n, so the order
// must match both default sets. An extra entry fails to compile, but a missing one compiles and
// leaves the last label empty.
constexpr std::array<std::string_view, screen::kColorItemCount> kLabels = {
    "General Text Color",
    "General Text Window Border Color",
    "General Text Window Title Color",
    "Text Color for Reading Messages",
    "Window Border Color for Reading Messages",
    "Window Title Color for Reading Messages",
    "\"Alternate Text\" Color for Reading Messages",
    "Blocked Text Color for Reading Messages",
    "General Input Field Color",
    "\"Pick Lists\" Text Color",
    "\"Pick Lists\" Window Borders",
    "\"Pick Lists\" Title Color",
    "\"Pick Lists\" Selection Bar Color",
    "Menu Window Border Color",
    "Menu Window Title Color",
    "Menu Text Color",
    "Menu Selection Bar Color",
    "Menu's \"Pick Character\" Color",
    "Menu Help Line Color/Time/Editor Status Line",
    "Quick Scan Selected Item Color",
    "Quick Scan Window Border Color",
    "Quick Scan Window Title Color",
    "Quick Scan BBS Field Color",
    "Quick Scan Conference Field Color",
    "Quick Scan Subject Field Color",
    "Quick Scan \"From\" Field Color",
    "Quick Scan \"To\" Field Color",
    "Message Text Entering Text Color",
    "Message Text Entering \"Alternate\" (control chars, etc) Color",
    "Message Text Entering Block Color",
    "Macro Editor Text Color",
    "Macro Editor Window Border Color",
    "Message Header : BBS Field Label Color",
    "Message Header : BBS Field Color",
    "Message Header : BBS Field Editing Color",
    "Message Header : Conference Field Label Color",
    "Message Header : Conference Field Color",
    "Message Header : Conference Field Editing Color",
    "Message Header : \"Level\" Field Label Color",
    "Message Header : \"Level\" Field Color",
    "Message Header : \"Level\" Field Editing Color",
    "Message Header : Imported Date Field Label Color",
    "Message Header : Imported Date Field Color",
    "Message Header : Imported Date Editing Color",
    "Message Header : To Field Label Color",
    "Message Header : To Field Color",
    "Message Header : To Field Editing Color",
    "Message Header : From Field Label Color",
    "Message Header : From Field Color",
    "Message Header : From Field Editing Color",
    "Message Header : Subject Field Label Color",
    "Message Header : Subject Field Color",
    "Message Header : Subject Field Editing Color",
    "Message Header : Msg Number Field Label Color",
    "Message Header : Msg Number Field Color",
    "Message Header : msg Number Field Editing Color",
    "Message Header : Reference Number Field Label Color",
    "Message Header : Reference Number Field Color",
    "Message Header : Reference Number Field Editing Color",
    "Message Header : Security Field Label Color",
    "Message Header : Security Field Color",
    "Message Header : Security Field Editing Color",
    "Message Header : Date Field Label Color",
    "Message Header : Date Field Color",
    "Message Header : Date Field Editing Color",
    "Message Header : Time Field Label Color",
    "Message Header : Time Field Color",
    "Message Header : Time Field Editing Color",
    "Message Header : Read Flag Field Label Color",
    "Message Header : Read Flag Field Color",
    "Message Header : Read Flag Field Editing Color",
    "Message Header : Personal Read Flag Field Label Color",
    "Message Header : Personal Read Flag Field Color",
    "Message Header : Personal Read Flag Editing Color",
    "Message Header : Echo Flag Field Label Color",
    "Message Header : Echo Flag Field Color",
    "Message Header : Echo Flag Field Editing Color",
    "Message Header : Background Color",
    "Message Header : Window Border",
    "Message Header : Window Title",
    "PKZIP/UNZIP Window Text Color",
    "PKZIP/UNZIP Window Border Color",
    "PKZIP/UNZIP Window Title Color",
    "Message from Door Window Text Color",
    "Message from Door Window Border Color",
    "Message from Door Window Title Color",
    "Tag Line Editing Window Title",
    "Tag Line Editing Window Border",
    "Tag Line Editing Text",
    "Tag Line Editing \"Edit Bar\"",
};

struct ColorModule {
  bool monochrome = false;
  std::string fileName = kDefaultColorFileName;
};

// The static is built on the first call; until InitColors runs, the name is the default and the
// monochrome switch is off.
ColorModule& Module() {
  static ColorModule module;
  return module;
}

}  // namespace

// In the attribute layout of the colour file, 30 is 1 * 16 + 14, foreground 14 on background 1,
// and 78 is 4 * 16 + 14, the same foreground on background 4. No value reaches 128, so the blink
// bit stays clear.
const screen::ColorTable kColorDefaults = {{
    30, 14, 15, 30, 14, 15, 27, 26, 78, 30,  // items 1-10
    14, 15, 78, 14, 14, 30, 78, 27, 15, 78,  // items 11-20
    14, 15, 30, 30, 30, 30, 30, 30, 27, 26,  // items 21-30
    30, 14, 30, 30, 78, 30, 30, 78, 30, 30,  // items 31-40
    78, 30, 30, 78, 30, 30, 78, 30, 30, 78,  // items 41-50
    30, 30, 78, 30, 30, 78, 30, 30, 78, 30,  // items 51-60
    30, 78, 30, 30, 78, 30, 30, 78, 30, 30,  // items 61-70
    78, 30, 30, 78, 30, 30, 78, 30, 14, 15,  // items 71-80
    7,  14, 15, 30, 14, 15, 15, 14, 30, 78,  // items 81-90
}};

// Uses only 7, 15 and 112; 112 is 7 * 16 + 0, foreground 0 on background 7, the reverse of plain
// 7.
const screen::ColorTable kMonochromeDefaults = {{
    7,   7,   15,  7,   7,   15,  7,   112, 112, 7,    // items 1-10
    7,   7,   112, 7,   7,   7,   112, 15,  15,  112,  // items 11-20
    7,   15,  7,   7,   7,   7,   7,   7,   15,  112,  // items 21-30
    7,   15,  7,   7,   112, 7,   7,   112, 7,   7,    // items 31-40
    112, 7,   7,   112, 7,   7,   112, 7,   7,   112,  // items 41-50
    7,   7,   112, 7,   7,   112, 7,   7,   112, 7,    // items 51-60
    7,   112, 7,   7,   112, 7,   7,   112, 7,   7,    // items 61-70
    112, 7,   7,   112, 7,   7,   15,  7,   15,  15,   // items 71-80
    7,   15,  15,  7,   15,  15,  15,  15,  7,   112,  // items 81-90
}};

// Items count from 1, so item 90 reads index 89, while 0 and 91 give an empty view. The views
// point at string literals and stay valid for the whole run.
std::string_view ColorLabel(int item) {
  if (item < 1 || item > screen::kColorItemCount) return {};
  return kLabels[static_cast<size_t>(item - 1)];
}

ColorOptions ReadColorOptions(const std::vector<std::string>& parameters) {
  ColorOptions options;
  options.monochrome = fields::HasOption(parameters, "/MONO");
  if (std::optional<std::string> name = fields::OptionArgument(parameters, "/COLORFILE")) {
    // A full path keeps pointing at the same file if the current directory changes later; the
    // default name is not expanded this way.
    options.colorFileName = platform::FullPath(platform::ExpandHome(*name));
  }
  return options;
}

void InitColors(const std::vector<std::string>& parameters, bool monochromeDisplay) {
  ColorOptions options = ReadColorOptions(parameters);
  ColorModule& module = Module();
  // Either source is enough: /MONO selects the monochrome set even on a colour display.
  module.monochrome = options.monochrome || monochromeDisplay;
  module.fileName = options.colorFileName;
  // Replaces the whole shared table, so running this after LoadColors would discard the file's
  // colours.
  screen::Colors() = module.monochrome ? kMonochromeDefaults : kColorDefaults;
}

bool MonochromeSwitch() {
  return Module().monochrome;
}

const std::string& ColorFileName() {
  return Module().fileName;
}

void LoadColors() {
  const std::string& name = Module().fileName;
  platform::File file;
  // A file that cannot be opened is no error: the table keeps what it holds, at start-up the
  // defaults.
  if (platform::File::Open(name, platform::OpenMode::Read, file) != 0) return;
  int64_t size = 0;
  // Filled apart from the shared table, so a failed or short read never leaves that one half
  // replaced.
  screen::ColorTable loaded;
  size_t got = 0;
  // The size is tested before the read, so a file of 89 or 91 bytes is refused unread. A failed
  // size query, a failed read and a short read end with the same message.
  if (file.Size(size) != 0 || size != screen::kColorItemCount ||
      file.ReadAt(0, loaded.bytes.data(), loaded.bytes.size(), got) != 0 ||
      got != loaded.bytes.size()) {
    file.Close();
    screen::FatalErrorPlain(name + " is the incorrect size!  Delete it and try again");
  }
  screen::Colors() = loaded;
}

void SaveColors() {
  const auto& bytes = screen::Colors().bytes;
  platform::ReplaceWholeFile(Module().fileName, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void ApplyColors() {
  const screen::ColorTable& table = screen::Colors();
  screen::ToolkitColors& applied = screen::AppliedColors();
  // Relies on consecutive item numbers: kPickText + 3 is item 13, the selection bar.
  for (int i = 0; i < 4; ++i)
    applied.pickList[static_cast<size_t>(i)] = table.Attr(screen::color::kPickText + i);
  // Runs from item 14, the menu border, at index 0 to item 19, the help line, at index 5.
  for (int i = 0; i < 6; ++i)
    applied.menu[static_cast<size_t>(i)] = table.Attr(screen::color::kMenuBorder + i);
}

}  // namespace zr::settings
