/*
 * Turns the results of a check, a fix or an undo into the words the window shows, and judges the
 * few facts those words and buttons depend on. The functions keep no state and touch no control:
 * the window passes in a FolderRun or CheckReport and puts the returned text in place. TopLine and
 * ShownText read the same FolderRun in the same order (a failed write, then a stopped check, then
 * the report), so the verdict and the text box agree. HasFixToWrite decides whether Fix all is
 * enabled; the question and choice functions then supply its dialogs, whose answer comes back as
 * an index into the report's own lists.
 */
#include "kit_words.h"

#include <algorithm>

#include "ascii.h"
#include "listed.h"
#include "report.h"
#include "visible_text.h"

namespace {

// The parts of a path between its backslashes.
std::vector<std::string> PartsOf(const std::string& path) {
  // Splits at forward slashes too and drops empty parts, so a trailing or doubled separator makes
  // no difference: "C:\Temp\" gives "C:" and "Temp". An empty path gives no parts.
  std::vector<std::string> parts;
  size_t at = 0;
  while (at <= path.size()) {
    size_t end = path.find_first_of("\\/", at);
    if (end == std::string::npos) end = path.size();
    if (end > at) parts.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return parts;
}

bool StartsWith(const std::string& text, const std::string& start) {
  return text.size() >= start.size() &&
         EqualsIgnoringAsciiCase(text.substr(0, start.size()), start);
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The size test must come first: the subtraction is unsigned and would wrap for a text shorter
  // than `end`.
  return text.size() >= end.size() &&
         EqualsIgnoringAsciiCase(text.substr(text.size() - end.size()), end);
}

// Lines with CR LF between them.
std::string WithCrLf(const std::string& text) {
  // Expects bare LF line ends; a CR already before an LF would be doubled.
  std::string shown;
  for (char c : text) {
    if (c == '\n') shown += '\r';
    shown += c;
  }
  return shown;
}

}  // namespace

std::string KitTitle(const std::string& folder_made_whole) {
  return folder_made_whole.empty() ? "launch-kit"
                                   : "launch-kit \u2014 " + FolderShown(folder_made_whole);
}

// The window also compares the Folder field with this text to tell whether the user typed another
// folder, so the field must be filled with exactly what this returns.
std::string FolderShown(const std::string& folder_made_whole) {
  return VisibleText(folder_made_whole);
}

std::string ProgressInWords(uint64_t read, uint64_t total, bool cancellable) {
  // MiB with a comma between thousands: 1,024.
  auto mib = [](uint64_t bytes) {
    std::string digits = std::to_string(bytes >> 20);
    // Works from the right, so each insertion leaves the positions still to come unmoved:
    // "1048576" becomes "1048,576", then "1,048,576".
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
  };
  std::string words = "Checking\u2026";
  // Below 16 MiB no figures are given. That covers the start of a job too, when the window passes
  // 0 and 0 because the total is not yet known.
  if (total >= (16u << 20)) {
    words += " " + mib(read) + " of " + mib(total) + " MiB of autorun.inf read.";
  }
  return words + (cancellable ? " Cancel stops it." : "");
}

std::vector<std::string> AfterFixInWords(const FolderRun& run) {
  std::vector<std::string> words;
  // A failed write gets no such lines even if some changes were made; FixFailure speaks for those.
  if (run.changes.empty() || !run.fix_failure.empty()) return words;
  if (!run.kept_as.empty()) {
    words.push_back("autorun.inf as it was is kept beside it, as " + run.kept_as +
                    ": the disc does not need it (Undo takes it back; else remove it before you "
                    "make the disc)");
  }
  words.push_back(run.undoable ? "Undo puts the folder back as it was, while nothing in it "
                                 "changes"
                               : "this cannot be undone: " + run.no_undo);
  return words;
}

bool InsideAnArchive(const std::string& own_folder, const std::string& temporary_folder) {
  std::vector<std::string> own = PartsOf(own_folder), temporary = PartsOf(temporary_folder);
  // With no temporary folder, the prefix test below would pass for any path. The kit must also lie
  // deeper than the temporary folder, not in it directly.
  if (temporary.empty() || own.size() <= temporary.size()) return false;
  for (size_t i = 0; i < temporary.size(); ++i) {
    if (!EqualsIgnoringAsciiCase(own[i], temporary[i])) return false;
  }
  // Looks at each level below the temporary folder, since the kit may sit in a subfolder of the
  // zip. Explorer's form needs a digit or more between "Temp" and the first "_": "Temp1_kit" has
  // "_" at 5 and matches, "Temp_kit" has it at 4 and does not.
  for (size_t i = temporary.size(); i < own.size(); ++i) {
    const std::string& part = own[i];
    // Explorer: Temp1_kit.zip; 7-Zip: 7zO8A1B2C3D; WinRAR: Rar$EXa1234.5678.
    bool explorer = StartsWith(part, "Temp") && part.find('_') != std::string::npos &&
                    std::all_of(part.begin() + 4, part.begin() + part.find('_'),
                                [](char c) { return c >= '0' && c <= '9'; }) &&
                    part.find('_') > 4;
    if (explorer || EndsWith(part, ".zip") || StartsWith(part, "7zO") || StartsWith(part, "Rar$")) {
      return true;
    }
  }
  return false;
}

std::string LauncherNameProblem(const std::string& name) {
  if (name.empty()) return "give the launcher a name, such as Start.exe";
  if (name.find_first_of("\\/:*?\"<>|") != std::string::npos) {
    return "a name may not hold \\ / : * ? \" < > or |: give a name alone, such as Start.exe";
  }
  // Unsigned, so that UTF-8 bytes from 0x80 up are not taken for negative values and refused as
  // control characters.
  for (unsigned char c : name) {
    if (c < 0x20) return "a name may not hold a control character";
  }
  if (name.back() == ' ' || name.back() == '.') return "a name may not end in a space or a dot";
  // A size of 4 here means the name is ".exe" alone, with nothing before the extension.
  if (!EndsWith(name, ".exe") || name.size() == 4) {
    // The suggestion appends to what was typed: "setup" gives "setup.exe". A name of four
    // characters or fewer gets "Start.exe" instead.
    return "the name must end in .exe, as " + (name.size() > 4 ? name : "Start") +
           ".exe, or Windows does not start it";
  }
  return "";
}

namespace {

// A write of the fixes that failed, in the window's words.
std::string FixFailure(const FolderRun& run) {
  // "Above" refers to the `done` lines, which ShownText puts before this sentence.
  return "Fix all cannot write in the folder: " + run.fix_failure +
         (run.changes.empty() ? "; nothing is changed." : "; the changes above stand.");
}

}  // namespace

std::string TopLine(const FolderRun& run) {
  if (!run.fix_failure.empty()) return FixFailure(run);
  if (run.stopped.failed()) return "Nothing is checked: " + run.stopped.why + ".";
  return VerdictLine(run.report);
}

std::string ShownText(const std::string& folder, const FolderRun& run, const std::string& action,
                      const std::vector<std::string>& done) {
  std::string text;
  for (const std::string& line : done) text += action + ": " + VisibleText(line) + "\n";
  // A failed write still shows the report after it, whereas a stopped check has none to show.
  if (!run.fix_failure.empty()) {
    text += VisibleText(FixFailure(run)) + "\n\n" + ReportText(folder, run.report, false);
  } else if (run.stopped.failed()) {
    if (!done.empty()) text += "\n";
    text += VisibleText("Nothing is checked: " + run.stopped.why + ".") + "\n";
  } else {
    if (!done.empty()) text += "\n";
    // What a developer looks for (exit codes, code pages) is launch-check's.
    text += ReportText(folder, run.report, false);
  }
  // Converted once, at the end, because the pieces above are joined with bare LF.
  return WithCrLf(text);
}

bool HasFixToWrite(const FolderRun& run) {
  // A stopped check leaves no report to act on, so this comes before any look at it.
  if (run.stopped.failed()) return false;
  const CheckReport& report = run.report;
  // The first three conditions match the questions FixAll asks; the last covers fixes that need no
  // choice. A new question there needs its condition here, or the button can stay disabled.
  return report.folder.launchers.size() > 1 || !report.competing_opens.empty() ||
         !report.start_candidates.empty() ||
         std::any_of(report.warnings.begin(), report.warnings.end(),
                     [](const CheckWarning& warning) { return warning.fix_line.Writes(); });
}

std::string SeveralLaunchersInWords(const CheckReport& report) {
  const std::vector<std::string>& launchers = report.folder.launchers;
  std::vector<std::string> shown;
  for (const std::string& launcher : launchers) shown.push_back(VisibleText(launcher));
  return "The folder holds " + std::to_string(launchers.size()) + " launchers: " + Listed(shown) +
         ". Each reads autorun.inf, and a person does not know which to start. Fix all keeps "
         "the one you choose and removes the others (Undo puts them back).";
}

std::vector<std::string> KeepChoices(const CheckReport& report) {
  std::vector<std::string> choices;
  // One choice per launcher, in the report's order: FixAll uses the chosen index directly on
  // `launchers`, so skipping or sorting entries would remove the wrong files.
  for (const std::string& launcher : report.folder.launchers) {
    choices.push_back("Keep " + VisibleText(launcher));
  }
  return choices;
}

std::string CompetingOpensInWords(const CheckReport& report) {
  std::vector<std::string> lines;
  for (const CheckReport::CompetingOpen& open : report.competing_opens) {
    lines.push_back(std::to_string(open.line));
  }
  return "Lines " + Listed(lines) +
         " of autorun.inf each hold an OPEN that the launcher could be made to read, and it "
         "reads none of them. Fix all makes the one you choose the launcher's OPEN entry, and "
         "the others are left as they are (Undo puts autorun.inf back).";
}

std::string StartCandidatesInWords(const CheckReport& report) {
  std::vector<std::string> shown;
  for (const std::string& file : report.start_candidates) shown.push_back(VisibleText(file));
  return "The folder has no autorun.inf, and holds " + std::to_string(shown.size()) +
         " files the disc could start: " + Listed(shown) +
         ". Fix all writes an autorun.inf that starts the one you choose (Undo removes it).";
}

std::vector<std::string> StartChoices(const CheckReport& report) {
  std::vector<std::string> choices;
  // Keeps the order of `start_candidates`, which FixAll indexes with the answer.
  for (const std::string& file : report.start_candidates)
    choices.push_back("Start " + VisibleText(file));
  return choices;
}

std::vector<std::string> OpenChoices(const CheckReport& report) {
  std::vector<std::string> choices;
  for (const CheckReport::CompetingOpen& open : report.competing_opens) {
    // The value is decoded first, then made visible. The line number tells apart two OPEN entries
    // with the same value, and is what FixAll hands to the job for the chosen index.
    choices.push_back("Open " + VisibleText(Decoded(report, open.value)) + " (line " +
                      std::to_string(open.line) + ")");
  }
  return choices;
}
