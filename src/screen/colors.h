// Owns the program-wide colour table: 90 PC text attributes, items numbered 1 to 90, from
// which every window, menu, pick list and entry screen takes its colours. The defaults,
// labels and the colour file are the settings library's (settings/color_table.h).
#pragma once

#include <array>
#include <cstdint>

namespace zr::screen {

inline constexpr int kColorItemCount = 90;

// Item numbers, in the table's order (the labels are in settings/color_table.h).
namespace color {
enum Item : int {
  kGeneralText = 1,
  kGeneralBorder = 2,
  kGeneralTitle = 3,
  kReadText = 4,
  kReadBorder = 5,
  kReadTitle = 6,
  kReadAlternate = 7,
  kReadBlock = 8,
  kInputField = 9,
  kPickText = 10,
  kPickBorder = 11,
  kPickTitle = 12,
  kPickBar = 13,
  kMenuBorder = 14,
  kMenuTitle = 15,
  kMenuText = 16,
  kMenuBar = 17,
  kMenuPick = 18,
  kMenuHelp = 19,
  kScanSelected = 20,
  kScanBorder = 21,
  kScanTitle = 22,
  kScanBbs = 23,
  kScanConference = 24,
  kScanSubject = 25,
  kScanFrom = 26,
  kScanTo = 27,
  kEntryText = 28,
  kEntryAlternate = 29,
  kEntryBlock = 30,
  kMacroText = 31,
  kMacroBorder = 32,
  kHeaderBbsLabel = 33,
  kHeaderBbsField = 34,
  kHeaderBbsEditing = 35,
  kHeaderConferenceLabel = 36,
  kHeaderConferenceField = 37,
  kHeaderConferenceEditing = 38,
  kHeaderLevelLabel = 39,
  kHeaderLevelField = 40,
  kHeaderLevelEditing = 41,
  kHeaderImportedLabel = 42,
  kHeaderImportedField = 43,
  kHeaderImportedEditing = 44,
  kHeaderToLabel = 45,
  kHeaderToField = 46,
  kHeaderToEditing = 47,
  kHeaderFromLabel = 48,
  kHeaderFromField = 49,
  kHeaderFromEditing = 50,
  kHeaderSubjectLabel = 51,
  kHeaderSubjectField = 52,
  kHeaderSubjectEditing = 53,
  kHeaderMsgNumberLabel = 54,
  kHeaderMsgNumberField = 55,
  kHeaderMsgNumberEditing = 56,
  kHeaderReferenceLabel = 57,
  kHeaderReferenceField = 58,
  kHeaderReferenceEditing = 59,
  kHeaderSecurityLabel = 60,
  kHeaderSecurityField = 61,
  kHeaderSecurityEditing = 62,
  kHeaderDateLabel = 63,
  kHeaderDateField = 64,
  kHeaderDateEditing = 65,
  kHeaderTimeLabel = 66,
  kHeaderTimeField = 67,
  kHeaderTimeEditing = 68,
  kHeaderReadFlagLabel = 69,
  kHeaderReadFlagField = 70,
  kHeaderReadFlagEditing = 71,
  kHeaderPersonalReadLabel = 72,
  kHeaderPersonalReadField = 73,
  kHeaderPersonalReadEditing = 74,
  kHeaderEchoLabel = 75,
  kHeaderEchoField = 76,
  kHeaderEchoEditing = 77,
  kHeaderBackground = 78,
  kHeaderBorder = 79,
  kHeaderTitle = 80,
  kZipText = 81,
  kZipBorder = 82,
  kZipTitle = 83,
  kDoorText = 84,
  kDoorBorder = 85,
  kDoorTitle = 86,
  kTagTitle = 87,
  kTagBorder = 88,
  kTagText = 89,
  kTagEditBar = 90,
};
}  // namespace color

struct ColorTable {
  // Item n is bytes[n - 1]; this is also the colour file's layout, item 1 first.
  std::array<uint8_t, kColorItemCount> bytes{};

  // The attribute of `item`; light grey on black (7) for a number outside 1 to 90.
  uint8_t Attr(int item) const;
  // Sets `item`; a number outside 1 to 90 changes nothing.
  void Set(int item, uint8_t attr);
  bool operator==(const ColorTable&) const = default;
};

// The table the whole program draws with; all zero until the settings fill it in.
ColorTable& Colors();
inline uint8_t ColorOf(int item) {
  return Colors().Attr(item);
}

// The copies the pick lists and menus draw with, taken from the table when the colours
// are applied (after loading and after every colour edit).
struct ToolkitColors {
  std::array<uint8_t, 4> pickList{};  // text, borders, title, selection bar
  std::array<uint8_t, 6> menu{};      // border, title, text, selection bar, pick char, help
};
ToolkitColors& AppliedColors();

}  // namespace zr::screen
