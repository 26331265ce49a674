/*
 * Checks how ReadBatchPlan turns a command line into an ordered list of operations and at most one
 * syntax error. Each table row pairs an argument list with the plan expected from it, and the
 * small builders spell out the expected operations. One parameterized test body reads the
 * arguments and compares the whole plan, so a new case needs only a new row. Nothing is executed:
 * the ids and day counts are only compared.
 */
#include "core/batch_plan.h"

#include <gtest/gtest.h>

namespace zr::core {
namespace {

BatchOperation Export(std::string id) {
  return {BatchKind::kExport, std::move(id), 0};
}
BatchOperation Import(std::string id) {
  return {BatchKind::kImport, std::move(id), 0};
}
BatchOperation Pack(int32_t days) {
  // The id stays empty and the count goes in the last member, the reverse of the other kinds,
  // whose count is 0. The test compares whole operations, so an id left in a pack would show up as
  // a difference.
  return {BatchKind::kPack, {}, days};
}
BatchOperation Call(BatchKind kind, std::string id) {
  return {kind, std::move(id), 0};
}

// One row of the table. The name becomes the test's suffix, so it must be unique and made of
// characters googletest accepts in a name. An error may stand beside operations: those read before
// the faulty switch are still expected.
struct PlanCase {
  const char* name;
  Arguments arguments;
  std::vector<BatchOperation> operations;
  std::optional<std::string> error;
};

class BatchPlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(BatchPlanTest, ReadsOperationsInOrder) {
  const PlanCase& c = GetParam();
  BatchPlan plan = ReadBatchPlan(c.arguments);
  EXPECT_EQ(plan.operations, c.operations);
  EXPECT_EQ(plan.syntaxError, c.error);
  // A plan that holds only an error counts as something to do: a lone "/EXPORT" gives no
  // operations, yet Any() must be true, while "/MONO /NOZIP" must give false.
  EXPECT_EQ(plan.Any(), !c.operations.empty() || c.error.has_value());
}

// Words are consumed in pairs, which several rows depend on. In "argumentOfAnotherOption",
// /COLORFILE takes "/IMPORT" as its file, so reading resumes at /EXPORT and yields only
// Export("B"). "packTooLarge" passes 99999999999, above the int32_t maximum of 2147483647, and
// must be refused rather than wrapped. Blanks after a count are accepted, blanks before it are
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, BatchPlanTest,
    ::testing::Values(
        PlanCase{"none", {}, {}, std::nullopt},
        PlanCase{"otherOptions", {"/MONO", "/NOZIP"}, {}, std::nullopt},
        PlanCase{"importPackExport",
                 {"/IMPORT", "MYBBS", "/PACK", "30", "/EXPORT", "MYBBS"},
                 {Import("MYBBS"), Pack(30), Export("MYBBS")},
                 std::nullopt},
        PlanCase{"lowerCasePack", {"/pack", "7"}, {Pack(7)}, std::nullopt},
        PlanCase{"packZero", {"/PACK", "0"}, {Pack(0)}, std::nullopt},
        PlanCase{"packTrailingBlanks", {"/PACK", "12  "}, {Pack(12)}, std::nullopt},
        PlanCase{"idAsTyped", {"/export", "MyBbs"}, {Export("MyBbs")}, std::nullopt},
        PlanCase{"exportLast", {"/EXPORT"}, {}, "Incorrect /EXPORT syntax!"},
        PlanCase{"importLast", {"/MONO", "/IMPORT"}, {}, "Incorrect /IMPORT syntax!"},
        PlanCase{"packLast", {"/PACK"}, {}, "Incorrect /PACK syntax!"},
        PlanCase{"packWord", {"/PACK", "seven"}, {}, "Incorrect /PACK syntax!"},
        PlanCase{"packNegative", {"/PACK", "-3"}, {}, "Incorrect /PACK syntax!"},
        PlanCase{"packLeadingBlank", {"/PACK", " 3"}, {}, "Incorrect /PACK syntax!"},
        PlanCase{"packEmpty", {"/PACK", ""}, {}, "Incorrect /PACK syntax!"},
        PlanCase{"packTooLarge", {"/PACK", "99999999999"}, {}, "Incorrect /PACK syntax!"},
        // operations before the faulty switch stay in the plan
        PlanCase{"exportLastAfterImport",
                 {"/IMPORT", "A", "/EXPORT"},
                 {Import("A")},
                 "Incorrect /EXPORT syntax!"},
        PlanCase{"badPackStopsTheRest",
                 {"/IMPORT", "A", "/PACK", "x", "/EXPORT", "A"},
                 {Import("A")},
                 "Incorrect /PACK syntax!"},
        // an argument word is never tested: a switch's text in it is only text
        PlanCase{"idHoldingASwitch",
                 {"/IMPORT", "/PACK", "/EXPORT", "5"},
                 {Import("/PACK"), Export("5")},
                 std::nullopt},
        PlanCase{"idHoldingASwitchAtTheEnd", {"/IMPORT", "/PACK"}, {Import("/PACK")}, std::nullopt},
        PlanCase{"pathsOfFileOptions",
                 {"/CONFIGFILE", "/home/u/exports/CONFIG.ZYR", "/BASENAME", "/srv/packs/MESSAGES",
                  "/IMPORT", "X", "/TAGFILE", "/imports/T.ZYR", "/MACROFILE", "/pack"},
                 {Import("X")},
                 std::nullopt},
        PlanCase{"argumentOfAnotherOption",
                 {"/MONO", "/COLORFILE", "/IMPORT", "/EXPORT", "B"},
                 {Export("B")},
                 std::nullopt},
        // one word with several switches: export, then import, then pack
        PlanCase{"severalInOneWord",
                 {"/PACK/IMPORT/EXPORT", "9"},
                 {Export("9"), Import("9"), Pack(9)},
                 std::nullopt},
        PlanCase{"blanksInsideSwitch", {"/EX PORT", "B"}, {Export("B")}, std::nullopt},
        // the network calls
        PlanCase{"fetchSendSync",
                 {"/fetch", "MyBbs", "/SEND", "B", "/Sy Nc", "C"},
                 {Call(BatchKind::kFetch, "MyBbs"), Call(BatchKind::kSend, "B"),
                  Call(BatchKind::kSync, "C")},
                 std::nullopt},
        PlanCase{"syncLast",
                 {"/FETCH", "A", "/SYNC"},
                 {Call(BatchKind::kFetch, "A")},
                 "Incorrect /SYNC syntax!"},
        PlanCase{"sendLast", {"/SEND"}, {}, "Incorrect /SEND syntax!"}),
    [](const ::testing::TestParamInfo<PlanCase>& info) { return info.param.name; });

}  // namespace
}  // namespace zr::core
