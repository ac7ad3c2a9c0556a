#include "settings_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lookup_cases.h"
#include "test_folder.h"

namespace {

// The largest size_t: no value grows to this length, so with it a value is never cut.
constexpr size_t kWholeValue = static_cast<size_t>(-1);

// The lines of E:\autorun.inf, with the launcher's lookup of its entry.
struct AutorunLines : SettingsLines {
  explicit AutorunLines(size_t value_kept = kWholeValue)
      : SettingsLines(u"E:\\autorun.inf", Text("autorun"), Text("OPEN"), value_kept) {}
};

// Reads every line, then closes.
void ReadAll(SettingsLines& lines) {
  // The last call to Next, the one that returns false, counts too: it settles the lookup when no
  // line was the entry.
  SettingsLine line;
  while (lines.Next(line)) {
  }
  // The answer is not wanted here, but the call is: it reads on past a Ctrl-Z to the end of the
  // file, so a read that fails there shows in failure().
  LineNumber ignored;
  lines.TextAfterEnd(ignored);
  lines.Close();
}

struct SeenLine {
  LineNumber number;
  std::string trimmed;
  bool cut;
  bool operator==(const SeenLine& other) const {
    return number == other.number && trimmed == other.trimmed && cut == other.cut;
  }
};

// PrintToString quotes the text and escapes control bytes, so a stray carriage return or Ctrl-Z is
// visible in a failure message.
std::ostream& operator<<(std::ostream& out, const SeenLine& line) {
  return out << line.number << ":" << ::testing::PrintToString(line.trimmed)
             << (line.cut ? " (cut)" : "");
}

struct LinesCase {
  const char* name;
  std::string content;
  std::vector<SeenLine> lines;
  LineNumber text_after_end_line;  // 0: nothing stands after the end of the text
};

void PrintTo(const LinesCase& c, std::ostream* out) { *out << c.name; }

class SettingsLinesTest : public HostPlatformTest,
                          public ::testing::WithParamInterface<LinesCase> {};

// The tools see the lines that the lookup reads, numbered as an editor
// numbers them, and nothing that the launcher does not read.
TEST_P(SettingsLinesTest, ReadsLinesByTheLaunchersRules) {
  const LinesCase& c = GetParam();
  folder_.Write("autorun.inf", c.content);
  AutorunLines lines;
  std::vector<SeenLine> seen;
  SettingsLine line;
  while (lines.Next(line)) {
    seen.push_back({line.number, ToString(line.Trimmed()), line.cut_by_ctrl_z});
  }
  EXPECT_EQ(seen, c.lines);
  LineNumber after = 0;
  EXPECT_EQ(lines.TextAfterEnd(after), c.text_after_end_line != 0);
  // The number is compared only when something stands after the end: TextAfterEnd also fills it in
  // when it finds nothing but blanks and returns false.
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
        LinesCase{"CtrlZThenOneByte", "a\n\x1Ax", {{1, "a", false}}, 2},
        LinesCase{"SecondCtrlZEndsText", "a\x1A b \x1A\nopen=x", {{1, "a", true}}, 1},
        // What stands right after the second Ctrl-Z is past the end of the text too.
        LinesCase{"SecondCtrlZThenOneByte", "a\x1A b \x1Ax", {{1, "a", true}}, 1},
        LinesCase{"CtrlZThenEndOfFile", "a\x1A b", {{1, "a", true}}, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- What the lookup makes of each line ----

struct Judged {
  // What is compared of each line; its number is left out, as its place in the list gives it.
  LineVerdict verdict;
  bool names_wanted_key;
  LineNumber section_line;
  bool operator==(const Judged& other) const {
    return verdict == other.verdict && names_wanted_key == other.names_wanted_key &&
           section_line == other.section_line;
  }
};

std::ostream& operator<<(std::ostream& out, const Judged& line) {
  // The verdict prints as its place in LineVerdict, counted from 0: kEntry shows as 3.
  return out << "verdict " << static_cast<int>(line.verdict)
             << (line.names_wanted_key ? ", the key" : "") << ", section of line "
             << line.section_line;
}

struct VerdictCase {
  const char* name;
  std::string content;
  std::vector<Judged> lines;
};

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class LineVerdictTest : public HostPlatformTest,
                        public ::testing::WithParamInterface<VerdictCase> {};

// Each line as the lookup's own scan takes it, past its entry too: what the
// tools tell of a line is this, never a reading of their own.
TEST_P(LineVerdictTest, TellsWhatTheScanMakesOfEachLine) {
  const VerdictCase& c = GetParam();
  folder_.Write("autorun.inf", c.content);
  AutorunLines lines;
  std::vector<Judged> judged;
  SettingsLine line;
  while (lines.Next(line))
    judged.push_back({line.verdict, line.names_wanted_key, line.section_line});
  lines.Close();
  EXPECT_EQ(judged, c.lines);
}

using V = LineVerdict;
INSTANTIATE_TEST_SUITE_P(
    Cases, LineVerdictTest,
    ::testing::Values(
        VerdictCase{"TheEntryAndWhatFollows",
                    "[autorun]\nopen=a\nOPEN=b\nicon=x\n",
                    {{V::kWantedHeader, false, 1},
                     {V::kEntry, true, 1},
                     {V::kWantedKeyAgain, true, 1},
                     {V::kOtherKey, false, 1}}},
        VerdictCase{"SectionsOpenedAndClosed",
                    "open=a\n[other]\nopen=b\n[AutoRun]\n\nno equals\nopen=\n",
                    {{V::kOutsideSection, true, 0},
                     {V::kOtherHeader, false, 2},
                     {V::kOutsideSection, true, 2},
                     {V::kWantedHeader, false, 4},
                     {V::kBlank, false, 4},
                     {V::kNoEquals, false, 4},
                     {V::kEntry, true, 4}}},
        VerdictCase{"KeysByTheLetter",
                    "  [autorun]  \nOPEN =x\n Open=y \nOPE=z\nopenx=w\n=v\n",
                    {{V::kWantedHeader, false, 1},
                     {V::kOtherKey, false, 1},
                     {V::kEntry, true, 1},
                     {V::kOtherKey, false, 1},
                     {V::kOtherKey, false, 1},
                     {V::kOtherKey, false, 1}}},
        VerdictCase{"HeadersByTheLetter",
                    "[autorunx]\n[autoru]\n[ autorun ]\n[autorun] ; x\n[]\n[\n",
                    {{V::kOtherHeader, false, 1},
                     {V::kOtherHeader, false, 2},
                     {V::kOtherHeader, false, 3},
                     {V::kOutsideSection, false, 3},
                     {V::kOtherHeader, false, 5},
                     {V::kOutsideSection, false, 5}}},
        VerdictCase{
            "ALongKeyIsNoOpen",
            "[autorun]\n" + std::string(3000, 'k') + "=v\nopen" + std::string(2000, ' ') + "=v\n",
            {{V::kWantedHeader, false, 1}, {V::kOtherKey, false, 1}, {V::kOtherKey, false, 1}}}),
    [](const auto& test) { return std::string(test.param.name); });

using SettingsLinesFileTest = HostPlatformTest;

// Reads that give fewer bytes than asked, as a pipe's do: where the text
// ends is found all the same, and what stands after it.
TEST_F(SettingsLinesFileTest, ShortReadsEndTheTextInTheSamePlace) {
  folder_.Write("autorun.inf", "[autorun]\nopen=x\n\x1A" + std::string(20, ' ') + "y\n");
  ShortenHostReads(3);
  AutorunLines lines;
  SettingsLine line;
  size_t count = 0;
  while (lines.Next(line)) ++count;
  EXPECT_EQ(count, 2u);
  LineNumber after = 0;
  EXPECT_TRUE(lines.TextAfterEnd(after));
  EXPECT_EQ(after, 3u);
  lines.Close();
  EXPECT_EQ(ToString(lines.Lookup().value), "x");
}

TEST_F(SettingsLinesFileTest, HoldsOnlyTheStartOfALongLineButKnowsItsShape) {
  // The key alone is 3072 bytes, three times what is kept of a line, so the "=" lies beyond the
  // kept start and is known from the shape only.
  std::string key(3 * kSettingsLineKept, 'k');
  folder_.Write("autorun.inf", "[autorun]\n  " + key + "=v  \nopen=x\n");
  AutorunLines lines;
  SettingsLine line;
  ASSERT_TRUE(lines.Next(line));
  ASSERT_TRUE(lines.Next(line));
  EXPECT_EQ(line.number, 2u);
  EXPECT_EQ(line.start.Length(), kSettingsLineKept);
  EXPECT_FALSE(line.Whole());
  // The 2 is for "=v"; the blanks on either side are trimmed and not counted.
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
  AutorunLines lines;
  // No line has been read yet: the constructor takes the head from the first piece, byte order
  // mark included, 4096 of the file's 10013 bytes.
  EXPECT_EQ(ToString(lines.Head()), content.substr(0, SettingsLines::kHeadKept));
}

TEST_F(SettingsLinesFileTest, TellsWhatWentWrongAsAValue) {
  // No file has been written yet, so the open fails, and Next returns false without reading.
  AutorunLines missing;
  SettingsLine line;
  EXPECT_FALSE(missing.Next(line));
  EXPECT_EQ(missing.failure().number, ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing.failure().location, kLocationOpen);

  folder_.Write("autorun.inf", std::string(100000, 'a') + "\nopen=x\n");
  FailHostRead(1, 23);
  AutorunLines failing;
  EXPECT_FALSE(failing.Next(line)) << "the line whose reading failed is not examined";
  EXPECT_EQ(failing.failure().number, 23u);
  EXPECT_EQ(failing.failure().location, kLocationRead);
  failing.Close();
  EXPECT_EQ(failing.failure().number, 23u) << "the first failure stays";
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

// ---- The lookup made on the way ----

class LookupOnTheWayTest : public HostPlatformTest,
                           public ::testing::WithParamInterface<LookupCase> {};

// Reading every line, the tools find the entry the launcher's lookup takes:
// the same value, on the same line.
TEST_P(LookupOnTheWayTest, FindsWhatTheLaunchersLookupFinds) {
  const LookupCase& c = GetParam();
  folder_.Write("autorun.inf", c.content);
  IniLookup launcher =
      LookUpIniValue(Text("E:\\autorun.inf"), ToText(c.section), ToText(c.key), Text("none"));
  SettingsLines lines(u"E:\\autorun.inf", ToText(c.section), ToText(c.key), kWholeValue);
  ReadAll(lines);
  EXPECT_FALSE(lines.Lookup().failure.Failed());
  EXPECT_EQ(lines.Lookup().line, launcher.line);
  if (launcher.line != 0) {
    EXPECT_EQ(ToString(lines.Lookup().value), ToString(launcher.value));
  }
  EXPECT_FALSE(lines.ValueCut());
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupOnTheWayTest, ::testing::ValuesIn(kLookupCases),
                         [](const auto& test) { return std::string(test.param.name); });

using LookupOnTheWayFileTest = HostPlatformTest;

// What fails where the launcher would have stopped reading is no failure of
// its lookup: it has its entry, or the text has ended.
TEST_F(LookupOnTheWayFileTest, AFailureAfterTheEntryLeavesTheLookupWhole) {
  // The entry is within the first 64 KiB and the long third line runs past it, so the failing
  // second read comes when the lookup is already done.
  folder_.Write("autorun.inf", "[autorun]\nopen=setup.exe\n" + std::string(100000, ';') + "\n");
  FailHostRead(1, 23);
  AutorunLines lines;
  ReadAll(lines);
  EXPECT_EQ(lines.failure().number, 23u) << "the tool learns that the rest is unread";
  EXPECT_FALSE(lines.Lookup().failure.Failed());
  EXPECT_EQ(ToString(lines.Lookup().value), "setup.exe");
  EXPECT_EQ(lines.Lookup().line, 2u);
}

TEST_F(LookupOnTheWayFileTest, AFailureBeforeTheEntryIsTheLookupsToo) {
  // Here the entry starts at offset 100011, beyond the first piece, so the lookup is still open
  // when the second read fails.
  folder_.Write("autorun.inf", "[autorun]\n" + std::string(100000, ';') + "\nopen=setup.exe\n");
  FailHostRead(1, 23);
  AutorunLines lines;
  ReadAll(lines);
  EXPECT_EQ(lines.Lookup().failure.number, 23u);
  EXPECT_EQ(lines.Lookup().failure.location, kLocationRead);
}

TEST_F(LookupOnTheWayFileTest, AFailurePastTheEndOfTheTextIsNotTheLookups) {
  // The launcher stops at the Ctrl-Z; the tool reads on, to see what it hides.
  folder_.Write("autorun.inf", "[autorun]\n\x1A" + std::string(100000, ' ') + "x");
  // The first piece already holds the Ctrl-Z at offset 10. Next ends the lookup there, and the
  // failing read happens later, inside TextAfterEnd.
  FailHostRead(1, 23);
  AutorunLines lines;
  ReadAll(lines);
  EXPECT_FALSE(lines.Lookup().failure.Failed());
  EXPECT_EQ(lines.Lookup().line, 0u);
  EXPECT_EQ(lines.failure().number, 23u);
}

TEST_F(LookupOnTheWayFileTest, AFailedCloseIsTheLookupsFailure) {
  folder_.Write("autorun.inf", "[autorun]\nopen=setup.exe\n");
  FailHostClose(6);
  AutorunLines lines;
  ReadAll(lines);
  // Even with its entry found, the lookup reports the failed close: Close hands the error to both
  // failures where none is set.
  EXPECT_EQ(lines.Lookup().failure.number, 6u);
  EXPECT_EQ(lines.Lookup().failure.location, kLocationClose);
}

TEST_F(LookupOnTheWayFileTest, KeepsNoMoreOfTheValueThanAsked) {
  std::string value = "setup.exe " + std::string(100000, 'p');
  folder_.Write("autorun.inf", "[autorun]\nopen=" + value + "  \nopen=other\n");
  AutorunLines lines(1000);
  // Measured after construction, so that the 64 KiB read buffer, taken by the constructor, does
  // not count against the limit below.
  ResetHostHeapPeak();
  size_t before = HostHeapLiveBytes();
  ReadAll(lines);
  // The first entry stays, cut to 1000 bytes; "open=other" on the next line does not replace it.
  EXPECT_EQ(ToString(lines.Lookup().value), value.substr(0, 1000));
  EXPECT_TRUE(lines.ValueCut());
  // At most 1000 bytes of value and 1024 of the line's start are held at once; the limit leaves
  // room for them to grow, yet is far below the line's 100000 bytes.
  EXPECT_LT(HostHeapPeakBytes() - before, 8000u)
      << "the line's bytes past what is kept are not held";

  folder_.Write("autorun.inf", "[autorun]\nopen=" + std::string(1000, 'v') + "  \n");
  // The value is exactly as long as the limit. The two blanks after it are not in its length, so
  // 1000 kept of 1000 is not a cut.
  AutorunLines exactly(1000);
  ReadAll(exactly);
  EXPECT_FALSE(exactly.ValueCut()) << "trailing blanks are no part of the value";
}

}  // namespace
