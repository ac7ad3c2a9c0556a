#include "ini_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "lookup_cases.h"
#include "read_ini_value.h"
#include "test_folder.h"

namespace {

// ---- TrimLine and UpperAscii ----

struct TextCase {
  // Both are std::string rather than C strings, because some cases hold NUL bytes.
  std::string in;
  std::string out;
};

// Prints the input with unprintable bytes escaped, so that a failing case of control bytes can be
// read in the test log.
void PrintTo(const TextCase& c, std::ostream* out) { *out << ::testing::PrintToString(c.in); }

class TrimLineTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TrimLineTest, RemovesBlankAndControlBytesAtBothEnds) {
  EXPECT_EQ(ToString(TrimLine(ToText(GetParam().in))), GetParam().out);
}

// Strings with NUL bytes are given their length, since the constructor would otherwise stop at the
// first NUL. The DEL cases are split in two literals because a hex escape takes every hex digit
// after it: "\x7Fa" would be read as one escape.
INSTANTIATE_TEST_SUITE_P(Cases, TrimLineTest,
                         ::testing::Values(TextCase{"", ""}, TextCase{"   ", ""},
                                           TextCase{"abc", "abc"}, TextCase{"  OPEN=x  ", "OPEN=x"},
                                           TextCase{"\t\r\n[a b]\r\n", "[a b]"},
                                           TextCase{std::string("\0\x01\x1F x\x1a\0", 7), "x"},
                                           TextCase{std::string("\0\0", 2), ""},
                                           // DEL and bytes above it are never removed.
                                           TextCase{"\x7F"
                                                    "a\x80",
                                                    "\x7F"
                                                    "a\x80"},
                                           TextCase{" \xA0x\xFF ", "\xA0x\xFF"},
                                           TextCase{"a \t b", "a \t b"}));

class UpperAsciiTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(UpperAsciiTest, RaisesOnlyAToZ) {
  EXPECT_EQ(ToString(UpperAscii(ToText(GetParam().in))), GetParam().out);
}

// The case with the backquote, brace, at sign and bracket holds the direct neighbours of a to z
// and A to Z, where a range check that is off by one would show.
INSTANTIATE_TEST_SUITE_P(
    Cases, UpperAsciiTest,
    ::testing::Values(TextCase{"", ""}, TextCase{"autorun", "AUTORUN"},
                      TextCase{"AutoRun", "AUTORUN"}, TextCase{"open=x.exe", "OPEN=X.EXE"},
                      TextCase{"`az{@AZ[", "`AZ{@AZ["},
                      // Accented letters of the ANSI code pages stay as they are.
                      TextCase{"\xE9\xC9\xFF\x80", "\xE9\xC9\xFF\x80"},
                      TextCase{std::string("a\0b", 3), std::string("A\0B", 3)}));

// ---- The lookup ----

// Every case is read through buffers of several sizes, so that each rule also
// meets a piece boundary: a CR at the end of a piece, a Ctrl-Z at the start;
// and with lines passed 16 bytes a step and a word a step. A buffer asked for
// with no room at all reads a byte at a time.
class ReadIniValueTest
    : public HostPlatformTest,
      public ::testing::WithParamInterface<std::tuple<LookupCase, size_t, bool>> {};

TEST_P(ReadIniValueTest, FindsTheFirstMatchingEntry) {
  const auto& [lookup, buffer_size, without_vectors] = GetParam();
  HostLacksVectorInstructions(without_vectors);
  folder_.Write("autorun.inf", lookup.content);
  // The default is a text that differs from an empty value, so an entry with nothing after its '='
  // cannot be mistaken for no entry at all.
  Text value = ReadIniValueWithBuffer(Text("E:\\autorun.inf"), ToText(lookup.section),
                                      ToText(lookup.key), Text("<default>"), buffer_size);
  EXPECT_EQ(ToString(value), lookup.value.value_or("<default>"));
  EXPECT_EQ(HostOpenHandleCount(), 0) << "the file is closed before the value comes back";
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadIniValueTest,
                         ::testing::Combine(::testing::ValuesIn(kLookupCases),
                                            ::testing::Values(0, 1, 2, 3, 7, 64,
                                                              kSettingsReadBufferSize),
                                            ::testing::Bool()),
                         [](const auto& test) {
                           return std::string(std::get<0>(test.param).name) + "_" +
                                  std::to_string(std::get<1>(test.param)) +
                                  (std::get<2>(test.param) ? "_words" : "");
                         });

using ReadIniValueFileTest = HostPlatformTest;

struct CoreCase {
  const char* name;
  std::string content;  // nullopt-like: "<none>" for no file
  std::string value;
  size_t line;
  uint32_t number;
  // Zero stands for success here: only then are the value and the line compared.
  uint32_t location;
  // Minus one plans no failure, as zero already means that the very first read fails.
  int successful_reads = -1;  // a read that fails after these, with `number`
};

void PrintTo(const CoreCase& c, std::ostream* out) { *out << c.name; }

class LookUpIniValueTest : public HostPlatformTest,
                           public ::testing::WithParamInterface<CoreCase> {};

// The core lookup never ends the program: what went wrong comes back as a
// value, with the platform's number unchanged, and the file closed.
TEST_P(LookUpIniValueTest, ReturnsTheValueAndItsLineOrWhatWentWrong) {
  const CoreCase& c = GetParam();
  if (c.content != "<none>") folder_.Write("autorun.inf", c.content);
  if (c.successful_reads >= 0) FailHostRead(c.successful_reads, c.number);
  // With a buffer of 8 bytes even the header "[autorun]" spans two reads, so in the case
  // "ReadFails" the second read fails before the closing bracket has been seen.
  IniLookup found =
      LookUpIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text("<default>"), 8);
  EXPECT_EQ(found.failure.Failed(), c.location != 0);
  EXPECT_EQ(found.failure.number, c.number);
  EXPECT_EQ(found.failure.location, c.location);
  // After a failure the value has no meaning, so it is left unchecked.
  if (c.location == 0) {
    EXPECT_EQ(ToString(found.value), c.value);
    EXPECT_EQ(found.line, c.line);
  }
  EXPECT_TRUE(HostMessageBoxes().empty());
  EXPECT_EQ(HostOpenHandleCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LookUpIniValueTest,
    ::testing::Values(
        CoreCase{"Found", "[autorun]\r\nicon=a\r\n\r\n  open=x y\r\n", "x y", 4, 0, 0},
        CoreCase{"FoundAfterCtrlZInALine", "[autorun]\nicon=\x1A\nOPEN=x\n", "x", 3, 0, 0},
        CoreCase{"LoneCrsAreDropped", "[autorun]\nOP\r\rEN=x", "x", 2, 0, 0},
        CoreCase{"LoneCrsAreNoLineBreaks", "[autorun]\r\r\rOPEN=x", "<default>", 0, 0, 0},
        CoreCase{"Default", "[autorun]\nicon=a\n", "<default>", 0, 0, 0},
        CoreCase{"NoFile", "<none>", "", 0, 2, kLocationOpen},
        CoreCase{"ReadFails", "[autorun]\nOPEN=setup.exe\n", "", 0, 1117, kLocationRead, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ReadIniValueFileTest, OpensForReadingSharedForReadingOnly) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=x\n");
  ReadIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text());
  ASSERT_EQ(HostOpenCalls().size(), 1u);
  const HostOpenCall& open = HostOpenCalls()[0];
  EXPECT_EQ(open.name, "E:\\autorun.inf");
  EXPECT_EQ(open.access, GENERIC_READ);
  EXPECT_EQ(open.share, FILE_SHARE_READ);
  EXPECT_TRUE(open.security_null);
  EXPECT_EQ(open.disposition, OPEN_EXISTING);
  EXPECT_EQ(open.attributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(open.template_null);
  // The lookup must leave the file's bytes as they were.
  EXPECT_EQ(folder_.Read("autorun.inf"), "[autorun]\nOPEN=x\n");
}

TEST_F(ReadIniValueFileTest, ReadsInPiecesAndStopsAtTheMatch) {
  // Header and entry take 17 bytes, so the first piece of 4096 holds both, and the mebibyte behind
  // them would need many more reads if the lookup did not stop.
  std::string content = "[autorun]\nOPEN=x\n" + std::string(1 << 20, ';');
  folder_.Write("autorun.inf", content);
  EXPECT_EQ(ToString(ReadIniValueWithBuffer(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"),
                                            Text(), 4096)),
            "x");
  ASSERT_EQ(HostReadSizes().size(), 1u) << "nothing after the matching line is read";
  EXPECT_EQ(HostReadSizes()[0], 4096u);
}

TEST_F(ReadIniValueFileTest, LinesThatAreNotTheEntryCostNoMemory) {
  // A 16 MiB line, then the entry: allowed no more allocations than a file
  // without the long line needs, the lookup still succeeds.
  folder_.Write("short.inf", "[autorun]\nOPEN=setup.exe\n");
  // The "icon" line differs from the key at its first byte and is passed over. The line of b's
  // begins like a header, so it is scanned to its end, but having no ']' it leaves the section
  // open and the entry below it still counts.
  folder_.Write("long.inf", "[autorun]\nicon=" + std::string(16 << 20, 'a') + "\n[" +
                                std::string(1 << 20, 'b') + "\nOPEN=setup.exe\n");
  long allowed = 0;
  // Searches for the smallest number of allocations with which the short file can be read. Too few
  // end the program with a nonzero code; a lookup that returns reaches the throw and yields 0.
  for (;; ++allowed) {
    ResetHostPlatform();
    // Exits must be trapped and the drive mapped anew in each round, after the reset, or the
    // lookup could neither fail harmlessly nor find its file.
    TrapHostExits(true);
    MapHostDrive('E', folder_.Path());
    FailHostAllocations(allowed);
    if (ExitCodeOf([] {
          ReadIniValue(Text("E:\\short.inf"), Text("autorun"), Text("OPEN"), Text());
          throw HostProcessExit{0};
        }) == 0) {
      break;
    }
    // Keeps a lookup that never succeeds from looping forever.
    ASSERT_LT(allowed, 100);
  }
  // Plans the same number afresh, because the run on the short file has used up its allowance.
  FailHostAllocations(allowed);
  EXPECT_EQ(ToString(ReadIniValue(Text("E:\\long.inf"), Text("autorun"), Text("OPEN"), Text())),
            "setup.exe");
}

struct OpenFailure {
  const char* name;
  const char* file_name;
  long error;
  const char* report;
};

void PrintTo(const OpenFailure& c, std::ostream* out) { *out << c.name; }

class ReadIniValueOpenTest : public HostPlatformTest,
                             public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(ReadIniValueOpenTest, EndsWithTheReportAndThePlatformsNumber) {
  // Exists for the case "IsAFolder": opening a folder as a file is refused with error 5, not
  // reported as missing.
  folder_.MakeFolder("folder.inf");
  const OpenFailure& failure = GetParam();
  EXPECT_EQ(ExitCodeOf([&] {
              ReadIniValue(Text(failure.file_name), Text("autorun"), Text("OPEN"), Text());
            }),
            failure.error);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  // The number is padded with blanks to three places and the location with zeros to eight, where 1
  // stands for opening, 2 for reading, 3 for closing and 4 for memory.
  EXPECT_EQ(HostMessageBoxes()[0].text, failure.report);
  EXPECT_EQ(HostMessageBoxes()[0].caption, "Error");
}

INSTANTIATE_TEST_SUITE_P(Failures, ReadIniValueOpenTest,
                         ::testing::Values(OpenFailure{"NoFile", "E:\\autorun.inf", 2,
                                                       "Runtime error   2 at 00000001"},
                                           OpenFailure{"NoFolder", "E:\\none\\autorun.inf", 3,
                                                       "Runtime error   3 at 00000001"},
                                           OpenFailure{"IsAFolder", "E:\\folder.inf", 5,
                                                       "Runtime error   5 at 00000001"}),
                         [](const auto& test) { return std::string(test.param.name); });

struct ReadFailure {
  const char* name;
  int successful_reads;
  DWORD error;
  const char* report;
};

void PrintTo(const ReadFailure& c, std::ostream* out) { *out << c.name; }

class ReadIniValueReadFailureTest : public HostPlatformTest,
                                    public ::testing::WithParamInterface<ReadFailure> {};

TEST_P(ReadIniValueReadFailureTest, EndsWithTheReportAndNothingOfTheLineIsUsed) {
  // The entry is on the line whose reading fails: it must not come back.
  folder_.Write("autorun.inf", "[autorun]\nicon=a\nOPEN=setup.exe\n");
  const ReadFailure& failure = GetParam();
  // The first 20 bytes end after "OPE" on the third line. With one successful read the failure
  // therefore falls inside the key, and with none before anything has arrived.
  FailHostRead(failure.successful_reads, failure.error);
  EXPECT_EQ(ExitCodeOf([] {
              ReadIniValueWithBuffer(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text(),
                                     20);
            }),
            failure.error);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  EXPECT_EQ(HostMessageBoxes()[0].text, failure.report);
  // The failed read is recorded as well, hence the one added.
  EXPECT_EQ(HostReadSizes().size(), static_cast<size_t>(failure.successful_reads) + 1)
      << "nothing more is read after the failed read";
  EXPECT_EQ(HostOpenHandleCount(), 0) << "the file is closed before the report";
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ReadIniValueReadFailureTest,
    ::testing::Values(ReadFailure{"FirstRead", 0, 5, "Runtime error   5 at 00000002"},
                      ReadFailure{"MidLine", 1, 23, "Runtime error  23 at 00000002"},
                      ReadFailure{"IoDevice", 1, 1117, "Runtime error 1117 at 00000002"},
                      // Only a broken pipe is the end of the file: not ERROR_HANDLE_EOF.
                      ReadFailure{"HandleEof", 1, 38, "Runtime error  38 at 00000002"}),
    [](const auto& test) { return std::string(test.param.name); });

// The entry's line is counted right over lines passed many bytes a step:
// here lines of 16 bytes, whose line feeds all fall in one lane of a vector.
TEST_F(ReadIniValueFileTest, CountsLinesPassedAVectorAtATime) {
  std::string lines = "[autorun]\n";
  for (int i = 0; i < 300; ++i) lines += "k=sixteen bytes\n";
  folder_.Write("autorun.inf", lines + "OPEN=x\n");
  for (bool without_vectors : {false, true}) {
    HostLacksVectorInstructions(without_vectors);
    EXPECT_EQ(LookUpIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text()).line,
              302u);
  }
}

// A read that fails inside the entry's value loses the entry, though the
// bytes read before it would make one.
TEST_F(ReadIniValueFileTest, AFailedReadInsideTheEntryLosesIt) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  for (bool without_vectors : {false, true}) {
    HostLacksVectorInstructions(without_vectors);
    // Planned in each round, since a plan fails one read only and the first lookup uses it up.
    FailHostRead(1, 23);  // after "[autorun]\nOPEN=setup"
    IniLookup found =
        LookUpIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text(), 20);
    EXPECT_EQ(found.failure.number, 23u);
    EXPECT_EQ(found.failure.location, kLocationRead);
    // The lookup stops before it applies the unfinished line, so the number keeps its initial 0
    // although "setup" had already been gathered.
    EXPECT_EQ(found.line, 0u);
  }
}

TEST_F(ReadIniValueFileTest, BrokenPipeIsTheEndOfTheFile) {
  // The second OPEN entry lies beyond the break and must not show up in the result.
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\nOPEN=later\n");
  // 20 bytes arrive, then the pipe breaks mid-line: that line still counts.
  FailHostRead(1, ERROR_BROKEN_PIPE);
  EXPECT_EQ(ToString(ReadIniValueWithBuffer(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"),
                                            Text("<default>"), 20)),
            "setup");
  EXPECT_TRUE(HostMessageBoxes().empty());
  EXPECT_EQ(HostOpenHandleCount(), 0);

  // A pipe that breaks before the first byte makes an empty file, not an error, so the default
  // comes back.
  FailHostRead(0, ERROR_BROKEN_PIPE);
  EXPECT_EQ(ToString(ReadIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"),
                                  Text("<default>"))),
            "<default>");
}

TEST_F(ReadIniValueFileTest, FailedCloseEndsWithTheReportEvenAfterAMatch) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=setup.exe\n");
  // The value is found before the file is closed, yet the failed close overrides it. Had a read
  // failed as well, the read's error would be the one reported.
  FailHostClose(6);
  EXPECT_EQ(ExitCodeOf([] {
              ReadIniValue(Text("E:\\autorun.inf"), Text("autorun"), Text("OPEN"), Text());
            }),
            6);
  ASSERT_EQ(HostMessageBoxes().size(), 1u);
  EXPECT_EQ(HostMessageBoxes()[0].text, "Runtime error   6 at 00000003");
}

TEST_F(ReadIniValueFileTest, ExhaustedMemoryForTheValueIsRuntimeError203) {
  folder_.Write("autorun.inf", "[autorun]\nOPEN=" + std::string(100000, 'v') + "\n");
  // These texts are built before the plan is set, so that their own allocations do not count
  // towards the four.
  Text file("E:\\autorun.inf"), section("autorun"), key("OPEN"), none;
  // Enough for the upper-cased section and key, the buffer and the start of
  // the value; not for the rest of it.
  FailHostAllocations(4);
  EXPECT_EQ(ExitCodeOf([&] { ReadIniValue(file, section, key, none); }), 203);
  // The report has to appear although allocations keep failing, so the way to it must not depend
  // on getting more memory from the heap.
  EXPECT_EQ(HostMessageBoxes().at(0).text, "Runtime error 203 at 00000004");
}

}  // namespace
