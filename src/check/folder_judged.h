// What is told of the folder itself, whatever its autorun.inf holds: the
// launcher judged, how the launcher names the folder, what this machine does
// not let be read, and the fatal report in words.
#pragma once

#include <string>

#include "check_platform.h"
#include "check_report.h"
#include "folder_names.h"
#include "runtime_error.h"

/// The launcher to judge in the folder: `launcher_name` when a file of that
/// name is there, or when it was `given`; else the one copy of the launcher
/// the folder holds, when it holds one (told in `report.folder`). Warns when
/// no file of the name judged is there, naming the copies there are, and
/// when the folder holds more than one launcher.
std::string JudgeTheLauncher(CheckedFolder& folder, const std::string& launcher_name, bool given,
                             CheckReport& report);

/// The launcher's fatal report for `failure`, in words as well, in place of
/// all else but what is told of the folder itself (`told`); with whether the
/// failure is this machine's refusal to let autorun.inf be read.
CheckReport FatalReport(const CheckedFolder& folder, const RuntimeError& failure,
                        const CheckReport::Folder& told);

/// What the name `path` stands for when it is neither a file nor a folder:
/// "a FIFO (named pipe)", "a socket" or "a device"; empty for a file, a
/// folder, or nothing.
std::string SpecialFileKind(const std::string& path);

/// No autorun.inf, and nothing of its name: warned, with the file to write
/// where the folder holds one obvious file to open (ObviousFileToOpen), or
/// the one the author chose (`chosen`) of several (`start_candidates`).
void WarnNoAutorunInf(CheckedFolder& folder, const std::string& chosen, CheckReport& report);

/// No autorun.inf, but autorun.inf.txt: Notepad adds ".txt" to what it
/// saves, and Explorer hides it. Told as the fatal report's hint.
void HintNamedAsText(CheckedFolder& folder, CheckReport& report);

/// A folder that could not be listed: this machine's permissions, not the disc.
void RecordUnlistedFolder(const CheckedFolder& folder, CheckReport& report);

/// How the launcher names its folder (`route`), and what the volume decides
/// of it, in `told`.
void RecordRoute(FolderRoute route, CheckReport::Folder& told);
