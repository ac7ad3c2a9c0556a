// What is told once the launch is known: the file to open is not in the
// folder, is no file, is a device, or is another launcher.
#include "target_warnings.h"

#include <algorithm>
#include <vector>

#include "launcher_program.h"
#include "self_guard.h"

namespace {

// The file the report would launch is not in the folder.
void WarnMissingFile(ReportLine line, CheckReport& report) {
  if (report.file_exists) return;
  Warn(report, line, WarningKind::kMissingFile,
       Named(report, report.file) + " is not in the folder" +
           (report.folder.codepage == 1252
                ? ""
                : " (its name read in code page " + std::to_string(report.folder.codepage) + ")") +
           ": the shell can start nothing, and shows its own error message",
       // Never a name that the code page garbled: one outside ASCII is the
       // author's to name anew.
       std::all_of(report.file.begin(), report.file.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 0x80; })
           ? "put " + Decoded(report, report.file) +
                 " in the folder, or write its name in OPEN as it stands there"
           : std::string("give the file a name in ASCII letters, put it in the folder, and write "
                         "that name in OPEN"));
}

// The file to open is there, but is no file the shell can open: a FIFO, a
// socket or a device.
void WarnNotAFile(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kOther) return;
  Warn(report, line, WarningKind::kNotAFile,
       Named(report, report.file) +
           " is no file but a FIFO, a socket or a device: the shell cannot open "
           "it as a program or a document",
       "put the program to start in the folder under this name");
}

// The name is a device of DOS, which Windows opens whatever the folder
// holds: the shell can start nothing there.
void WarnDeviceName(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kDevice) return;
  std::vector<WideName> parts;
  std::string device;
  NormalParts(WideOf(report.folder.codepage, report.file), parts);
  IsDosDeviceName(parts.empty() ? WideName() : parts.back(), device);
  Warn(report, line, WarningKind::kDeviceName,
       Named(report, report.file) + " names " + device +
           ", a device of DOS, whatever its extension: Windows opens the device, not a file, "
           "and the shell starts nothing",
       "rename the file, so that its name before the first dot is none of CON, PRN, AUX, NUL, "
       "COM1 to COM9 and LPT1 to LPT9, and write that name in OPEN");
}

// A chain: the file to open, found at `target`, is another copy of the launcher.
void WarnOpensAnotherLauncher(const FoundName& target, ReportLine line, CheckReport& report) {
  if (target.kind != NameKind::kFile || !IsLauncherAt(target.path)) return;
  Warn(report, line, WarningKind::kOpensAnotherLauncher,
       Named(report, report.file) +
           " is another copy of the launcher, which reads the autorun.inf of its own folder "
           "in turn: a chain of launchers is rarely meant, and should they open each other, "
           "the launchers' chain guard ends the loop only after " +
           std::to_string(kChainLimit) + " of them",
       "name the program to start, not a launcher");
}

}  // namespace

void WarnAboutTarget(const FoundName& target, ReportLine line, bool explained,
                     CheckReport& report) {
  if (!explained && target.kind != NameKind::kDevice) WarnMissingFile(line, report);
  WarnDeviceName(target, line, report);
  WarnNotAFile(target, line, report);
  WarnOpensAnotherLauncher(target, line, report);
}
