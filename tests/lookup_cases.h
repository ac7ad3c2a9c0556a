// The lookup cases of the unit tests: each a file, a section and key, and the
// value expected. Also the seeds of the fuzzer's corpus.
#pragma once

#include <optional>
#include <ostream>
#include <string>

// Tabulates settings files against the value a lookup in them should give. A row holds the file's
// bytes and the expected value, and a row that gives no more than that looks for OPEN in the
// section autorun, from the defaults of the last two members. PrintTo shows a row by its name when
// a test reports it. Rows are filled in by position, so the order of the members is part of the
// table.
struct LookupCase {
  const char* name;
  // A std::string, since a file may hold NULs; a row with one must give the length itself.
  std::string content;
  std::optional<std::string> value;  // nullopt: the default comes back
  // Compared without regard to ASCII case, as the rows with [AutoRun] and [AUTORUN] expect.
  std::string section = "autorun";
  // Matched against all that stands before the equals sign, so OPEN with a space after it is
  // another key.
  std::string key = "OPEN";
};

// The escapes need care: \x takes in every hex digit that follows, so the byte after \x1A must not
// be written as a digit or a letter from A to F. In NulInsideValueKept the length 20 is 10 bytes
// of header line, 5 of OPEN=, 4 of x, NUL, y, NUL, and the LF; trimming drops the last NUL, as it
// does bytes up to 0x20, and leaves the 3 bytes x, NUL, y. Being inline, the table is one object
// for all the files that include it.
inline const LookupCase kLookupCases[] = {
    {"EmptyFile", "", std::nullopt},
    {"CtrlZFirst", "\x1A[autorun]\nOPEN=x", std::nullopt},
    // A Ctrl-Z that begins a line ends the text; inside a line it would not.
    {"CtrlZFirstThenLines", "\x1A\n[autorun]\nOPEN=x", std::nullopt},
    {"CtrlZAloneOnALineEndsText", "[autorun]\n\x1A\nOPEN=x", std::nullopt},
    {"Plain", "[autorun]\nOPEN=setup.exe", "setup.exe"},
    {"MixedCaseHeader", "[AutoRun]\nopen=setup.exe\n", "setup.exe"},
    {"UpperHeaderCrLf", "[AUTORUN]\r\nOpen=setup.exe\r\n", "setup.exe"},
    {"SpacedHeaderIsAnotherSection", "[ autorun ]\nOPEN=x", std::nullopt},
    {"HeaderWithCommentIsNoHeader", "[autorun] ; main\nOPEN=x", std::nullopt},
    {"HeaderWithCommentKeepsSection", "[autorun]\n[x] ; main\nOPEN=x", "x"},
    {"TrimmedHeader", "   [autorun]   \nOPEN=x", "x"},
    {"HeaderThenTabsAndCr", "[autorun]\t\t\r\r\nOPEN=x", "x"},
    {"EntryTrimmed", "[autorun]\n  OPEN=setup.exe  \n", "setup.exe"},
    {"SpaceBeforeEqualsIsAnotherKey", "[autorun]\nOPEN =setup.exe", std::nullopt},
    {"SpaceAfterEqualsKept", "[autorun]\nOPEN= setup.exe", " setup.exe"},
    {"ValueWithEquals", "[autorun]\nOPEN=a=b", "a=b"},
    {"ValueWithParameters", "[autorun]\nOPEN=setup.exe /q /x\n", "setup.exe /q /x"},
    {"FirstMatchWinsEvenEmpty", "[autorun]\nOPEN=\nOPEN=setup.exe", ""},
    {"ValueOfBlanksIsEmpty", "[autorun]\nOPEN= \t \nOPEN=setup.exe", ""},
    {"EntryAboveFirstHeaderUnseen", "OPEN=x.exe\n[autorun]\n", std::nullopt},
    {"TwoSections", "[autorun]\nicon=a.ico\n[other]\nOPEN=no\n[AUTORUN]\nOPEN=yes", "yes"},
    {"CommentIsJustAnotherKey", "[autorun]\n;OPEN=x.exe\nOPEN\nOPEN=y", "y"},
    {"LongerAndShorterKeys", "[autorun]\nOPENER=x\nOPE=y\nOPEN=z", "z"},
    {"LoneCrDisappears", "[autorun]\nOP\rEN=x.exe", "x.exe"},
    {"LoneCrInHeader", "[auto\rrun]\nOPEN=x", "x"},
    {"CrAtEndOfFile", "[autorun]\r\nOPEN=setup.exe\r", "setup.exe"},
    {"CtrlZInsideEntry", "[autorun]\nOPEN=setup.exe\x1A junk\nOPEN=other", "setup.exe"},
    {"CtrlZInsideLineSkipsToNextLine", "[autorun]\nicon=a\x1A junk\nOPEN=after", "after"},
    // What a Ctrl-Z hides is no line of its own: not an entry, not a header.
    {"CtrlZHidesAnEntry", "[autorun]\nicon=a\x1AOPEN=hidden\nOPEN=shown", "shown"},
    {"CtrlZHidesAHeader", "[autorun]\nicon=a\x1A[other]\nOPEN=x", "x"},
    {"SecondCtrlZEndsText", "[autorun]\nicon=a\x1A junk\x1A\nOPEN=after", std::nullopt},
    {"CtrlZStartingLineEndsText", "[autorun]\n\x1AOPEN=x", std::nullopt},
    {"CtrlZAfterCrIsInsideLine", "[autorun]\n\r\x1A\nOPEN=x", "x"},
    {"CtrlZCutsAHeaderShort", "[autorun]\n[auto\x1Arun]\nOPEN=x", "x"},
    {"NulInsideValueKept", std::string("[autorun]\nOPEN=x\0y\0\n", 20), std::string("x\0y", 3)},
    {"EmptyHeaderNamesEmptySection", "[autorun]\n[]\nOPEN=x", std::nullopt},
    {"LoneBracketIsNoHeader", "[autorun]\n[\nOPEN=x", "x"},
    {"UnclosedHeaderIsNoHeader", "[autorun]\n[other\nOPEN=x", "x"},
    {"LongerAndShorterSections", "[autoru]\nOPEN=a\n[autorunx]\nOPEN=b\n[autorun]\nOPEN=c", "c"},
    // A header that differs from the section in one letter, wherever it stands.
    {"HeaderDiffersInItsFirstLetter", "[xutorun]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsSecondLetter", "[axtorun]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsThirdLetter", "[auxorun]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsFourthLetter", "[autxrun]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsFifthLetter", "[autoxun]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsSixthLetter", "[autorxn]\nOPEN=x", std::nullopt},
    {"HeaderDiffersInItsLastLetter", "[autorum]\nOPEN=x", std::nullopt},
    {"KeyDiffersInItsLastLetter", "[autorun]\nOPEM=x\nOPEN=y", "y"},
    {"BracketedEntryIsAHeader", "[autorun]\n[OPEN=x]\nOPEN=y", std::nullopt},
    {"ExtraBracketIsPartOfName", "[autorun]]\nOPEN=x", std::nullopt},
    {"LongLines",
     "[autorun]\nicon=" + std::string(5000, 'a') + "\nOPEN=" + std::string(7000, 'b') + "\r\n",
     std::string(7000, 'b')},
    {"LongHeaderOfAnotherSection",
     "[autorun]\n[" + std::string(9000, 'x') + "]\nOPEN=x\n[autorun]\nOPEN=y", "y"},
    {"HighBytesMatchExactly", "[autorun]\n\xE9t\xE9=a\n\xC9T\xC9=b\n", "b", "autorun", "\xC9T\xC9"},
    {"HighBytesAreNotCaseFolded", "[autorun]\n\xE9t\xE9=a\n", std::nullopt, "autorun", "\xC9T\xC9"},
    {"EmptySectionIsAboveFirstHeader", "OPEN=top\n[autorun]\nOPEN=x", "top", "", "OPEN"},
    {"EmptySectionByEmptyHeader", "[autorun]\nOPEN=x\n[]\nOPEN=y", "y", "", "OPEN"},
    {"EmptyKey", "[autorun]\n=nameless\n", "nameless", "autorun", ""},
    {"KeyWithTrailingSpace", "[autorun]\nOPEN=x\nOPEN =y", "y", "autorun", "OPEN "},
    {"SectionWithBrackets", "[[a]]\nOPEN=x", "x", "[a]", "OPEN"},
    {"KeyStartingWithBracket", "[autorun]\n[k=v\n[k=w]\n", "v", "autorun", "[k"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. Without it a failure would print the object's raw bytes.
inline void PrintTo(const LookupCase& c, std::ostream* out) { *out << c.name; }
