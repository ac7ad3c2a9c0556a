#include "settings_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_folder.h"

namespace {

struct SeenLine {
  size_t number;
  std::string trimmed;
  bool cut;
  bool operator==(const SeenLine& other) const {
    return number == other.number && trimmed == other.trimmed && cut == other.cut;
  }
};

std::ostream& operator<<(std::ostream& out, const SeenLine& line) {
  return out << line.number << ":" << ::testing::PrintToString(line.trimmed)
             << (line.cut ? " (cut)" : "");
}

struct LinesCase {
  const char* name;
  std::string content;
  std::vector<SeenLine> lines;
  size_t text_after_end_line;  // 0: nothing stands after the end of the text
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class SettingsLinesTest : public HostPlatformTest,
                          public ::testing::WithParamInterface<LinesCase> {};

// The tools see the lines that the lookup reads, numbered as an editor
// numbers them, and nothing that the launcher does not read.
TEST_P(SettingsLinesTest, ReadsLinesByTheLaunchersRules) {
  const LinesCase& c = GetParam();
  folder_.Write("autorun.inf", c.content);
  SettingsLines lines(Text("E:\\autorun.inf"));
  std::vector<SeenLine> seen;
  SettingsLine line;
  while (lines.Next(line)) {
    seen.push_back({line.number, ToString(line.Trimmed()), line.cut_by_ctrl_z});
  }
  EXPECT_EQ(seen, c.lines);
  size_t after = 0;
  EXPECT_EQ(lines.TextAfterEnd(after), c.text_after_end_line != 0);
  if (c.text_after_end_line != 0) {
    EXPECT_EQ(after, c.text_after_end_line);
  }
  lines.Close();
  EXPECT_FALSE(lines.failure().Failed());
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLinesTest,
    ::testing::Values(
        LinesCase{"Empty", "", {}, 0},
        LinesCase{
            "CrLfAndLf",
            "[autorun]\r\n  open=x \r\n\nlast",
            {{1, "[autorun]", false}, {2, "open=x", false}, {3, "", false}, {4, "last", false}},
            0},
        LinesCase{"LoneCrDropped", "OP\rEN=x\r\r\n", {{1, "OPEN=x", false}}, 0},
        LinesCase{"CtrlZInLine", "a\x1A skipped\nb", {{1, "a", true}, {2, "b", false}}, 0},
        LinesCase{"CtrlZStartsLine", "a\n\x1A\nopen=x\n", {{1, "a", false}}, 2},
        LinesCase{"CtrlZStartsLineOnlyBlanksAfter", "a\n\x1A\r\n \t\n", {{1, "a", false}}, 0},
        LinesCase{"SecondCtrlZEndsText", "a\x1A b \x1A\nopen=x", {{1, "a", true}}, 1},
        LinesCase{"CtrlZThenEndOfFile", "a\x1A b", {{1, "a", true}}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

using SettingsLinesFileTest = HostPlatformTest;

TEST_F(SettingsLinesFileTest, HoldsOnlyTheStartOfALongLineButKnowsItsShape) {
  std::string key(3 * kSettingsLineKept, 'k');
  folder_.Write("autorun.inf", "[autorun]\n  " + key + "=v  \nopen=x\n");
  SettingsLines lines(Text("E:\\autorun.inf"));
  SettingsLine line;
  ASSERT_TRUE(lines.Next(line));
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line.number, 2u);
  EXPECT_EQ(line.start.Length(), kSettingsLineKept);
  EXPECT_FALSE(line.Whole());
  EXPECT_EQ(line.shape.trimmed_length, key.size() + 2);
  EXPECT_EQ(KeyLength(line.shape), key.size());
  EXPECT_TRUE(IsEntry(line.shape));
  ASSERT_TRUE(lines.Next(line));
  EXPECT_TRUE(line.Whole());
  EXPECT_EQ(ToString(line.Trimmed()), "open=x");
  EXPECT_FALSE(lines.Next(line));
  lines.Close();
}

TEST_F(SettingsLinesFileTest, KeepsTheHeadOfTheFile) {
  std::string content = "\xEF\xBB\xBF[autorun]\n" + std::string(10000, ';');
  folder_.Write("autorun.inf", content);
  SettingsLines lines(Text("E:\\autorun.inf"));
  EXPECT_EQ(ToString(lines.Head()), content.substr(0, SettingsLines::kHeadKept));
}

TEST_F(SettingsLinesFileTest, TellsWhatWentWrongAsAValue) {
  SettingsLines missing(Text("E:\\autorun.inf"));
  SettingsLine line;
  EXPECT_FALSE(missing.Next(line));
  EXPECT_EQ(missing.failure().number, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.failure().location, kLocationOpen);

  folder_.Write("autorun.inf", std::string(100000, 'a') + "\nopen=x\n");
  FailHostRead(1, 23);
  SettingsLines failing(Text("E:\\autorun.inf"));
  EXPECT_FALSE(failing.Next(line)) << "the line whose reading failed is not examined";
  EXPECT_EQ(failing.failure().number, 23u);
  EXPECT_EQ(failing.failure().location, kLocationRead);
  failing.Close();
  EXPECT_EQ(failing.failure().number, 23u) << "the first failure stays";
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

}  // namespace
