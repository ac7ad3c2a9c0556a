// The table of kinds against what stands beside it: the JSON document's own
// table, and an example folder or a unit case for every kind.
#include "warning_kinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "markdown_table.h"
#include "source_paths.h"

namespace {

// Rows are keyed by their first column without backticks, then compared both ways: each kind of
// the table must have a row with its severity and meaning, and each row must name a kind. Most
// checks don't stop the test, so one run can report several mismatches.
TEST(WarningKindsTest, TheJsonDocumentDescribesEveryKindAsTheTableDoes) {
  std::string document = FileText(InSource("docs/launch-check-json.md"));
  std::map<std::string, std::vector<std::string>> described;
  for (const std::vector<std::string>& row : TableUnder(document, "## Warning kinds")) {
    // Stops the test here, since row[1] and row[2] are indexed below without a check.
    ASSERT_EQ(row.size(), 3u) << "a row of the table: kind, severity, the trap";
    described[WithoutBackticks(row[0])] = row;
  }
  std::set<std::string> named;
  for (const WarningKindInfo& kind : kWarningKinds) {
    named.insert(kind.name);
    auto row = described.find(kind.name);
    if (row == described.end()) {
      ADD_FAILURE() << kind.name << " is not in the document's table";
      continue;
    }
    EXPECT_EQ(row->second[1], SeverityName(kind.severity)) << kind.name;
    // rfind from position 0 tests for a prefix: the document may go on after the table's meaning,
    // but must begin with it exactly.
    EXPECT_EQ(WithoutBackticks(row->second[2]).rfind(kind.meaning, 0), 0u)
        << kind.name << ": the document's words begin otherwise than \"" << kind.meaning << "\"";
  }
  for (const auto& [name, row] : described) {
    EXPECT_TRUE(named.count(name)) << name << " is in the document, and no kind of the table";
  }
}

// The kinds that no example folder can show, and the unit case that does.
const std::map<std::string, std::string> kUnitCaseOf = {
    {"unread-rest", "CheckFolderTest.AReadErrorPastTheEntryIsAWarningOfItsOwn"},
    {"not-a-file", "CheckFolderTest.AFifoWhereTheFileShouldBeIsNoFile"},
    {"command-too-long", "CheckFolderTest.AValueLongerThanAnyCommandIsCutAndWarned"},
    {"path-too-long", "Cases/ShellLimitTest.WarnsWhereTheShellCannotGo"},
    {"more-warnings", "CheckFolderTest.AFloodOfOneWarningLeavesRoomForTheOthers"},
};

// Looks through the tests registered in the running program, including those a filter leaves out,
// so a renamed or removed case is noticed.
bool UnitCaseExists(const std::string& full_name) {
  const ::testing::UnitTest& all = *::testing::UnitTest::GetInstance();
  for (int i = 0; i < all.total_test_suite_count(); ++i) {
    const ::testing::TestSuite& suite = *all.GetTestSuite(i);
    for (int j = 0; j < suite.total_test_count(); ++j) {
      std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(j)->name();
      // A parameterized case is registered with its parameter after a slash, so Suite.Name also
      // finds Suite.Name/0; the slash keeps Suite.NameLonger from matching.
      if (name == full_name || name.rfind(full_name + "/", 0) == 0) return true;
    }
  }
  return false;
}

TEST(WarningKindsTest, EveryKindHasAnExampleFolderOrAUnitCase) {
  std::set<std::string> shown;
  for (const auto& entry :
       std::filesystem::directory_iterator(InSource("tests/launch_check/cases"))) {
    nlohmann::json expected = nlohmann::json::parse(FileText(entry.path() / "expected.json"));
    for (const char* list : {"warnings", "notes"}) {
      // A folder without the list counts as having none; in each finding the kind is the second
      // element, and at() throws if it is missing.
      for (const auto& finding : expected.value(list, nlohmann::json::array())) {
        shown.insert(finding.at(1).get<std::string>());
      }
    }
  }
  for (const WarningKindInfo& kind : kWarningKinds) {
    // An example folder is enough; the map of unit cases is consulted only for the kinds left
    // over.
    if (shown.count(kind.name)) continue;
    auto unit = kUnitCaseOf.find(kind.name);
    EXPECT_TRUE(unit != kUnitCaseOf.end() && UnitCaseExists(unit->second))
        << kind.name << " has no example folder under tests/launch_check/cases, nor a unit case";
  }
}

}  // namespace
