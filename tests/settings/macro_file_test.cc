/*
 * Checks the macro file's byte layout, the option that names the file, the storing rules of the
 * table, and loading and saving around a program run. Record and File build bytes by hand, so the
 * decoder and the encoder are each compared with an independent picture of the layout: a signature
 * followed directly by the records, with no record count. The MacroLoadTest cases work on real
 * files: LoadMacros fills the shared table, and the exit procedures write it back.
 */
#include "settings/macro_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/program_exit.h"
#include "settings/macro_codec.h"
#include "settings/macro_engine.h"
#include "settings/macro_table.h"
#include "settings_fixture.h"

namespace zr::settings {
namespace {

using Bytes = std::vector<uint8_t>;

// Files start with these four bytes, and an empty table is encoded as just them.
const Bytes kSignature = {0x87, 0x10, 0x00, 0x04};

// One record built from the byte table: key, count, the counted words, the further word,
// the description's length and characters.
Bytes Record(uint16_t key, const std::vector<uint16_t>& words, uint16_t further = 0xFFFF,
             const std::string& description = "") {
  // Numbers are stored low byte first: key 0x1000 becomes 00 10 and a count of 2 becomes 02 00.
  // The count is in words, not bytes, and leaves out the further word.
  Bytes bytes = {static_cast<uint8_t>(key & 0xFF), static_cast<uint8_t>(key >> 8),
                 static_cast<uint8_t>(words.size() & 0xFF),
                 static_cast<uint8_t>(words.size() >> 8)};
  for (uint16_t word : words) {
    bytes.push_back(static_cast<uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<uint8_t>(word >> 8));
  }
  bytes.push_back(static_cast<uint8_t>(further & 0xFF));
  bytes.push_back(static_cast<uint8_t>(further >> 8));
  // The length takes one byte, so a description passed in here must not exceed 255 characters.
  bytes.push_back(static_cast<uint8_t>(description.size()));
  bytes.insert(bytes.end(), description.begin(), description.end());
  return bytes;
}

Bytes File(std::initializer_list<Bytes> records) {
  Bytes bytes = kSignature;
  for (const Bytes& record : records) bytes.insert(bytes.end(), record.begin(), record.end());
  return bytes;
}

TEST(MacroFileTest, DecodesRecordsByteForByte) {
  // Alt-Q types "ab" and stops; F5 carries a description and a further word of another
  // writer's choosing.
  const Bytes bytes = File(
      {Record(0x1000, {0x1E61, 0x3062, 0xFFFF}), Record(0x3F00, {0x1C0D}, 0x1234, "Enter twice")});
  const std::optional<MacroTable> table = DecodeMacroFile(bytes);
  ASSERT_TRUE(table.has_value());
  ASSERT_EQ(table->Count(), 2);
  const std::vector<MacroTable::Entry> entries = table->Entries();
  EXPECT_EQ(entries[0].key, 0x1000);
  EXPECT_EQ(entries[0].macro.words, (std::vector<tui::KeyCode>{0x1E61, 0x3062, 0xFFFF}));
  EXPECT_EQ(entries[0].macro.description, "");
  EXPECT_EQ(entries[1].key, 0x3F00);
  // The counted words are kept as they stand: no end mark is added to a macro that lacks one, and
  // the further word 0x1234 is not among them.
  EXPECT_EQ(entries[1].macro.words, (std::vector<tui::KeyCode>{0x1C0D}));
  EXPECT_EQ(entries[1].macro.description, "Enter twice");
}

TEST(MacroFileTest, EncodesTheTableInTableOrderWithFFFFAsTheFurtherWord) {
  MacroTable table;
  table.Store(0x3F00, Macro{{0x1C0D}, "Enter twice"});
  table.Store(0x1000, Macro{{0x1E61, 0xFFFF}, ""});
  // F5 was stored first and so is written first, although its key value is the larger one.
  EXPECT_EQ(EncodeMacroFile(table), File({Record(0x3F00, {0x1C0D}, 0xFFFF, "Enter twice"),
                                          Record(0x1000, {0x1E61, 0xFFFF})}));
  EXPECT_EQ(EncodeMacroFile(MacroTable{}), kSignature);
}

TEST(MacroFileTest, UnreadableFilesAreRefused) {
  const Bytes good = Record(0x1000, {0x1E61, 0xFFFF});
  // Each call damages a fresh copy of the same good file, so the cases do not affect one another.
  auto changed = [&](auto change) {
    Bytes bytes = File({good});
    change(bytes);
    return bytes;
  };
  Bytes cutDescription = File({Record(0x1000, {0xFFFF}, 0xFFFF, "abc")});
  // The length byte still says 3, but only two characters follow it.
  cutDescription.pop_back();
  Bytes tooMany = kSignature;
  // Each of these records is well formed and has its own key, so the refusal can only come from
  // their number.
  for (uint16_t key = 1; key <= 101; ++key) {
    const Bytes record = Record(key, {0xFFFF});
    tooMany.insert(tooMany.end(), record.begin(), record.end());
  }
  // A record without a description ends with two bytes of further word and one length byte.
  // Dropping four bytes therefore also cuts into the last counted word, while dropping one removes
  // just the length.
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"empty", {}},
      {"short signature", {0x87, 0x10, 0x00}},
      {"wrong signature", changed([](Bytes& b) { b[3] = 0x05; })},
      {"record cut in its words", changed([](Bytes& b) { b.resize(b.size() - 4); })},
      {"record cut before its description length", changed([](Bytes& b) { b.pop_back(); })},
      {"description cut", cutDescription},
      {"a stray byte after the records", changed([](Bytes& b) { b.push_back(0); })},
      {"count above the recording buffer",
       File({Record(0x1000, std::vector<uint16_t>(1001, 'x'))})},
      {"101 distinct keys", tooMany},
  };
  // The description of the case is printed on failure, since the line number is the same for all
  // of them.
  for (const auto& c : cases) EXPECT_FALSE(DecodeMacroFile(c.bytes).has_value()) << c.what;
}

TEST(MacroFileTest, LimitsThatStillLoad) {
  // 1000 counted words fill the buffer exactly; a count of 0 holds nothing and is passed
  // over; a key that comes twice keeps its place and takes the later macro; 100 keys fit.
  Bytes hundred = kSignature;
  for (uint16_t key = 1; key <= 100; ++key) {
    const Bytes record = Record(key, {0xFFFF});
    hundred.insert(hundred.end(), record.begin(), record.end());
  }
  ASSERT_TRUE(DecodeMacroFile(hundred).has_value());
  EXPECT_EQ(DecodeMacroFile(hundred)->Count(), 100);

  const std::optional<MacroTable> full =
      DecodeMacroFile(File({Record(0x1000, std::vector<uint16_t>(1000, 0x1E61))}));
  ASSERT_TRUE(full.has_value());
  EXPECT_EQ(full->Find(0x1000)->words.size(), 1000u);

  const std::optional<MacroTable> mixed = DecodeMacroFile(
      File({Record(0x1000, {0x1E61}), Record(0x2000, {}), Record(0x1000, {0x3062})}));
  ASSERT_TRUE(mixed.has_value());
  EXPECT_EQ(mixed->Count(), 1);
  EXPECT_EQ(mixed->Find(0x1000)->words, (std::vector<tui::KeyCode>{0x3062}));
}

TEST(MacroFileTest, MacroFileOption) {
  using Params = std::vector<std::string>;
  // A missing option gives no value, while an option with no name after it gives an empty one, so
  // a caller can tell the two apart. Lower case and a character before the slash are accepted, the
  // name keeps its case, and the last of several options wins.
  const struct {
    Params parameters;
    std::optional<std::string> name;
  } cases[] = {
      {{}, std::nullopt},
      {{"/MONO"}, std::nullopt},
      {{"/MACROFILE", "my.mac"}, "my.mac"},
      {{"x/macrofile", "Keep Case.MAC"}, "Keep Case.MAC"},
      {{"/MACROFILE"}, ""},
      {{"/MACROFILE", "a.mac", "/MACROFILE", "b.mac"}, "b.mac"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadMacroFileOption(c.parameters), c.name);
}

TEST(MacroTableTest, StoreReplacesReusesPlacesAndRefusesThe101stKey) {
  MacroTable table;
  // Keys 1 to 100 take places 0 to 99 in order, so key 50 is found at index 49 and key 3 at index
  // 2 below.
  for (uint16_t key = 1; key <= 100; ++key)
    ASSERT_EQ(table.Store(key, Macro{{key}, ""}), MacroStoreResult::kStored);
  EXPECT_EQ(table.Store(101, Macro{{1}, ""}), MacroStoreResult::kTableFull);
  EXPECT_EQ(table.Find(101), nullptr);
  // Replacing needs no free place and keeps the key's place in the order.
  EXPECT_EQ(table.Store(50, Macro{{7, 8}, ""}), MacroStoreResult::kStored);
  EXPECT_EQ(table.Entries()[49].macro.words, (std::vector<tui::KeyCode>{7, 8}));
  // An empty macro is refused and is not taken as a removal, so the words 7 and 8 stay.
  EXPECT_EQ(table.Store(50, Macro{{}, ""}), MacroStoreResult::kNotStored);
  EXPECT_EQ(table.Find(50)->words, (std::vector<tui::KeyCode>{7, 8}));
  // A freed place is the first free one again.
  EXPECT_TRUE(table.Remove(3));
  EXPECT_FALSE(table.Remove(3));
  EXPECT_EQ(table.Store(200, Macro{{9}, ""}), MacroStoreResult::kStored);
  // Key 200 appears where key 3 was and not at the end, so the order of entries is not simply the
  // order of storing.
  EXPECT_EQ(table.Entries()[2].key, 200);
}

// The exit procedures a load installs run at the end of each test, inside its directory.
class MacroLoadTest : public testing::SettingsTest {
 protected:
  void TearDown() override {
    // This must come before the base TearDown, which deletes the directory that the exit
    // procedures write into.
    screen::RunExitProcedures();
    SettingsTest::TearDown();
  }
};

TEST_F(MacroLoadTest, MissingFileLeavesMacrosOffAndTheEndWritesTheSignature) {
  Macros().Store(0x1000, Macro{{1}, ""});  // left over from before: the load clears it
  LoadMacros({});
  EXPECT_EQ(MacroFileName(), "ZEPHREAD.MAC");
  EXPECT_FALSE(MacrosEnabled());
  EXPECT_EQ(Macros().Count(), 0);
  screen::RunExitProcedures();
  EXPECT_EQ(ReadFile("ZEPHREAD.MAC"), kSignature);
}

TEST_F(MacroLoadTest, ExistingFileIsLoadedAndWrittenBackTheSame) {
  const Bytes bytes = File({Record(0x1000, {0x1E61, 0xFFFF}), Record(0x3F00, {0x1C0D})});
  WriteFile("keys.mac", bytes);
  LoadMacros({"/MACROFILE", "keys.mac"});
  EXPECT_TRUE(MacrosEnabled());
  EXPECT_EQ(Macros().Count(), 2);
  // Emptying the file first proves that the bytes found afterwards come from the save at exit and
  // are not the ones written above.
  WriteFile("keys.mac", {});
  screen::RunExitProcedures();
  EXPECT_EQ(ReadFile("keys.mac"), bytes);
  EXPECT_FALSE(MacrosEnabled());  // the engine is shut down after the save
}

TEST_F(MacroLoadTest, UnreadableFileEndsTheProgram) {
  // The signature is correct, but the single byte after it is too short to be a record.
  WriteFile("ZEPHREAD.MAC", {0x87, 0x10, 0x00, 0x04, 0x00});
  terminal_->PushKey(tui::kEnter);  // the fatal error waits for Enter
  // Ending the program is an exception here, which ExitCodeOf turns into its code; -1 would mean
  // that the load returned normally.
  EXPECT_EQ(ExitCodeOf([] { LoadMacros({}); }), 1);
  bool shown = false;
  for (int row = 1; row <= 25; ++row)
    shown |= terminal_->RowText(row).find("Unable to Load Macro File! (ZEPHREAD.MAC)") !=
             std::string::npos;
  EXPECT_TRUE(shown);
}

TEST_F(MacroLoadTest, FailedSaveIsReported) {
  // Loading from a directory that does not exist returns normally, as for any missing file. The
  // save then fails because it cannot create the file there.
  LoadMacros({"/MACROFILE", "no-such-dir/x.mac"});
  SaveMacros();
  ASSERT_FALSE(clock_.shown.empty());
  EXPECT_EQ(clock_.shown.back(), "Error Saving Macros.");
}

}  // namespace
}  // namespace zr::settings
