// The kinds of launch-check's findings, each named once, with its severity
// and what it means: the reports take a finding's name and severity from
// here, and docs/launch-check-json.md describes the same table.
#pragma once

#include <cstddef>

/// The kinds of finding, in the order of kWarningKinds.
enum class WarningKind {
  // No enumerator has a number of its own: the value is the place in this list, from 0 here, and
  // InfoOf uses it as the index into kWarningKinds. A kind added, moved or removed here needs the
  // same done in the table.
  kUtf16File,
  // This kind and the one before are the two whose severity the table leaves open: for them the
  // finding itself must tell whether it is a warning or a note.
  kUtf32File,
  kByteOrderMark,
  kLookAlikeHeader,
  // One of three kinds that are only notes, with kPassedBy and kSpacesBeforeParameters.
  kOtherMachineSection,
  kOpenAboveHeader,
  // About the OPEN under such a line, where kLookAlikeHeader is about the line itself.
  kOpenInLookAlikeSection,
  kOpenInOtherSection,
  // Here no OPEN is the entry and several could become it; with kHiddenOpen the first one in
  // [autorun] is the entry and a later one goes unread.
  kCompetingOpens,
  kHiddenOpen,
  kSpacedKey,
  // This kind and the next two hold only where there is no OPEN; an OPEN that is there but empty
  // is kEmptyOpen.
  kShellExecuteWithoutOpen,
  kShellVerbWithoutOpen,
  kOtherKeyForOpen,
  // For a line that names a key of AutoRun, and so was probably meant as an entry; other lines
  // without "=" fall under kPassedBy, told once for the whole file.
  kNoEquals,
  kPassedBy,
  // Hides the rest of its line only, while kCtrlZEndsText ends the whole text, and is told when
  // something follows.
  kCtrlZInLine,
  kCtrlZEndsText,
  kValueStartsWithSpace,
  kSpacesBeforeParameters,
  kNulInCommand,
  // With "open=setup.exe ; the installer" the program would receive "; the installer" as its
  // parameters.
  kCommentInValue,
  kBytesOutsideAscii,
  kQuotedName,
  // "open=my setup.exe" is split at the blank: the file becomes "my", and "setup.exe" its
  // parameters.
  kNameWithSpace,
  // The opposite of a space: a tab between name and parameters splits nothing, so both stay one
  // file name.
  kTabInCommand,
  kDriveInPath,
  kPathAboveFolder,
  kWindowsProgram,
  // The fallback: WarnAboutTarget leaves it out when a warning about the command has already
  // explained the absence, or when the name is a DOS device.
  kMissingFile,
  kOpensLauncher,
  // Told for a regular file that is recognised as a launcher where it was found; kOpensLauncher is
  // for the launcher naming itself.
  kOpensAnotherLauncher,
  // Goes by what was found under the name, whereas kDeviceName goes by the name alone, whatever
  // the folder holds. A target has one NameKind, so the two are not told together.
  kNotAFile,
  kDeviceName,
  kCommandTooLong,
  kPathTooLong,
  kUnreadRest,
  kNoLauncher,
  kSeveralLaunchers,
  kEmptyOpen,
  kNoAutorunInf,
  // Must stay last: InOrder takes its value plus one as the number of kinds. A new kind goes above
  // it.
  kMoreWarnings,
};

/// What a finding of a kind is: a warning (the author has something to
/// fix), a note (nothing launched changes, nothing needs a fix), or either,
/// as the finding tells.
enum class Severity { kWarning, kNote, kWarningOrNote };

// The names are for scripts to match, so changing one breaks its readers; the meaning is for
// people.
struct WarningKindInfo {
  WarningKind kind;
  const char* name;  // short and stable, for scripts: "hidden-open"
  Severity severity;
  const char* meaning;  // the trap, in one line
};

/// Every kind, in the order of WarningKind.
inline constexpr WarningKindInfo kWarningKinds[] = {
    {WarningKind::kUtf16File, "utf-16-file", Severity::kWarningOrNote,
     "autorun.inf is saved as UTF-16, of which the launcher reads no header and no entry"},
    {WarningKind::kUtf32File, "utf-32-file", Severity::kWarningOrNote,
     "autorun.inf is saved as UTF-32, of which the launcher reads no header and no entry"},
    {WarningKind::kByteOrderMark, "byte-order-mark", Severity::kWarning,
     "a UTF-8 byte-order mark hides the first header"},
    {WarningKind::kLookAlikeHeader, "look-alike-header", Severity::kWarning,
     "a line that looks like [autorun] but is not its header"},
    {WarningKind::kOtherMachineSection, "other-machine-section", Severity::kNote,
     "a section of Windows' own AutoRun for another kind of machine"},
    {WarningKind::kOpenAboveHeader, "open-above-header", Severity::kWarning,
     "an OPEN above the first header"},
    {WarningKind::kOpenInLookAlikeSection, "open-in-look-alike-section", Severity::kWarning,
     "an OPEN under a line that only looks like [autorun]"},
    {WarningKind::kOpenInOtherSection, "open-in-other-section", Severity::kWarning,
     "an OPEN in a section the launcher does not read, where it launches nothing or something "
     "else"},
    {WarningKind::kCompetingOpens, "competing-opens", Severity::kWarning,
     "two or more OPEN lines, none of them the entry, each of which a fix would make the entry"},
    {WarningKind::kHiddenOpen, "hidden-open", Severity::kWarning,
     "a later OPEN in [autorun], hidden by the first"},
    {WarningKind::kSpacedKey, "spaced-key", Severity::kWarning,
     "OPEN with spaces around it, which is another key"},
    {WarningKind::kShellExecuteWithoutOpen, "shellexecute-without-open", Severity::kWarning,
     "shellexecute= and no OPEN"},
    {WarningKind::kShellVerbWithoutOpen, "shell-verb-without-open", Severity::kWarning,
     "a verb of the drive menu (shell\\VERB\\command=) and no OPEN"},
    {WarningKind::kOtherKeyForOpen, "other-key-for-open", Severity::kWarning,
     "a key that is none of AutoRun's, but plainly names what to start, and no OPEN"},
    {WarningKind::kNoEquals, "no-equals", Severity::kWarning,
     "a line in [autorun] without =, that names a key of AutoRun: the launcher sees no entry "
     "in it"},
    {WarningKind::kPassedBy, "passed-by", Severity::kNote,
     "lines in [autorun] that the launcher passes by and that change nothing it does (without "
     "=, comments of other readers), told once for the file"},
    {WarningKind::kCtrlZInLine, "ctrl-z-in-line", Severity::kWarning,
     "a Ctrl-Z hides the rest of a line"},
    {WarningKind::kCtrlZEndsText, "ctrl-z-ends-text", Severity::kWarning,
     "a Ctrl-Z ends the text, and something follows it"},
    {WarningKind::kValueStartsWithSpace, "value-starts-with-space", Severity::kWarning,
     "the value begins with a space: the shell opens the folder"},
    {WarningKind::kSpacesBeforeParameters, "spaces-before-parameters", Severity::kNote,
     "more than one space between the file and its parameters: the program receives its "
     "parameters with a space before them"},
    {WarningKind::kNulInCommand, "nul-in-command", Severity::kWarning,
     "a NUL byte in the value cuts what the shell receives"},
    {WarningKind::kCommentInValue, "comment-in-value", Severity::kWarning,
     "a \";\" after the command, which the launcher passes as parameters: nothing in "
     "autorun.inf is a comment"},
    {WarningKind::kBytesOutsideAscii, "bytes-outside-ascii", Severity::kWarning,
     "the command holds bytes of 0x80 and above, whose letters depend on the code page of the "
     "machine"},
    {WarningKind::kQuotedName, "quoted-name", Severity::kWarning,
     "quotation marks, which mean nothing to the launcher"},
    {WarningKind::kNameWithSpace, "name-with-space", Severity::kWarning,
     "a file name with a space, which the launcher splits"},
    {WarningKind::kTabInCommand, "tab-in-command", Severity::kWarning,
     "a tab, which does not split file and parameters"},
    {WarningKind::kDriveInPath, "drive-in-path", Severity::kWarning,
     "a drive letter, though the file is always taken under the folder"},
    {WarningKind::kPathAboveFolder, "path-above-folder", Severity::kWarning,
     "a path that climbs above the folder"},
    {WarningKind::kWindowsProgram, "windows-program", Severity::kWarning,
     "the file to open is a program that comes with Windows, and is not in the folder"},
    {WarningKind::kMissingFile, "missing-file", Severity::kWarning,
     "the file to open is not in the folder, and no warning above explains why"},
    {WarningKind::kOpensLauncher, "opens-launcher", Severity::kWarning,
     "OPEN names the launcher itself: nothing is launched"},
    {WarningKind::kOpensAnotherLauncher, "opens-another-launcher", Severity::kWarning,
     "OPEN names another copy of the launcher: a chain"},
    {WarningKind::kNotAFile, "not-a-file", Severity::kWarning,
     "the file to open is a FIFO, a socket or a device"},
    {WarningKind::kDeviceName, "device-name", Severity::kWarning,
     "the file to open has the name of a DOS device (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to "
     "LPT9), whatever its extension"},
    {WarningKind::kCommandTooLong, "command-too-long", Severity::kWarning,
     "the command line the shell builds is longer than the longest command Windows starts"},
    {WarningKind::kPathTooLong, "path-too-long", Severity::kWarning,
     "the file's path is longer than the shell starts"},
    {WarningKind::kUnreadRest, "unread-rest", Severity::kWarning,
     "autorun.inf could not be read past the entry"},
    {WarningKind::kNoLauncher, "no-launcher", Severity::kWarning,
     "no file in the folder has the launcher's name"},
    {WarningKind::kSeveralLaunchers, "several-launchers", Severity::kWarning,
     "the folder holds more than one copy of the launcher"},
    {WarningKind::kEmptyOpen, "empty-open", Severity::kWarning,
     "the OPEN entry the launcher takes is empty: it launches nothing"},
    {WarningKind::kNoAutorunInf, "no-autorun-inf", Severity::kWarning,
     "there is no autorun.inf in the folder: the launcher shows its error message"},
    {WarningKind::kMoreWarnings, "more-warnings", Severity::kWarning,
     "more than 20 warnings of one kind: the rest are counted here"},
};

// Counted from the table itself, so it needs no change when an entry is added.
inline constexpr size_t kWarningKindCount = sizeof kWarningKinds / sizeof kWarningKinds[0];

/// The kind's entry in kWarningKinds.
constexpr const WarningKindInfo& InfoOf(WarningKind kind) {
  // No range check: `kind` must be one of the enumerators. That the entry found is the right one
  // rests on the static_assert below.
  return kWarningKinds[static_cast<size_t>(kind)];
}

namespace warning_kinds_detail {
// Run by the compiler. The loop finds an entry out of its place or left out in the middle, but not
// one missing at the end.
constexpr bool InOrder() {
  for (size_t i = 0; i < kWarningKindCount; ++i) {
    if (static_cast<size_t>(kWarningKinds[i].kind) != i) return false;
  }
  // Finds a table that stops short: kMoreWarnings is 41, so 42 entries are required, and a table
  // of the first 41 would pass the loop but fail here.
  return kWarningKindCount == static_cast<size_t>(WarningKind::kMoreWarnings) + 1;
}
}  // namespace warning_kinds_detail
// Stops the build, rather than letting a report give a finding the name and severity of its
// neighbour.
static_assert(warning_kinds_detail::InOrder(), "every kind of finding has its entry, in order");

/// "warning", "note", or "warning or note".
const char* SeverityName(Severity severity);
