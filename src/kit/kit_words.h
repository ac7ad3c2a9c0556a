// What the kit's window says, decided apart from the window: its title, the
// report as its text box shows it, the line at its top, the names a launcher
// may take on a disc, and whether the kit runs from inside a zip file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "check_run.h"

/// "launch-kit — FOLDER", the folder as a person writes it (made whole),
/// shown as text as the report shows names (a control or a bidirectional
/// control escaped); "launch-kit" alone when there is none yet.
std::string KitTitle(const std::string& folder_made_whole);

/// The folder as the Folder field shows it: as text, as the title does.
std::string FolderShown(const std::string& folder_made_whole);

/// How far a check has read: "Checking... 1,024 of 4,096 MiB of autorun.inf
/// read. Cancel stops it." (`cancellable`), or without its end.
std::string ProgressInWords(uint64_t read, uint64_t total, bool cancellable);

/// What Fix all adds for the author, once it wrote: where autorun.inf as it
/// was is kept, that the disc does not need it, and what Undo does; empty
/// when nothing was written.
std::vector<std::string> AfterFixInWords(const FolderRun& run);

/// True when `own_folder`, the kit's own, is a folder that a zip program
/// made in `temporary_folder` (the machine's) for a file opened from inside a
/// zip: Explorer's Temp1_NAME.zip, 7-Zip's 7zO..., WinRAR's Rar$....
/// Both with backslashes, in UTF-8.
bool InsideAnArchive(const std::string& own_folder, const std::string& temporary_folder);

/// What is wrong with `name` as the launcher's file name on a disc, in
/// words; empty when nothing is. (It ends in .exe, is a name and no path,
/// and no character Windows refuses is in it.)
std::string LauncherNameProblem(const std::string& name);

/// The line at the window's top: the verdict, or why there is none.
std::string TopLine(const FolderRun& run);

/// What the text box shows after a check: what an action did first (each of
/// `done`, under `action`'s name: "Fix all: ..."), then the report of the
/// folder, or what stopped it. Lines end in CR LF, as an edit control shows
/// them.
std::string ShownText(const std::string& folder, const FolderRun& run, const std::string& action,
                      const std::vector<std::string>& done);

/// True when "Fix all" has something to write: a fix line of the report, a
/// launcher to keep of several, or an OPEN to choose of several.
bool HasFixToWrite(const FolderRun& run);

/// What Fix all asks where the folder holds several launchers: the words,
/// and a button each ("Keep Start.exe").
std::string SeveralLaunchersInWords(const CheckReport& report);
std::vector<std::string> KeepChoices(const CheckReport& report);

/// What Fix all asks where OPEN lines compete: the words, and a button each
/// ("Open setup.exe (line 3)"), what each opens shown as text.
std::string CompetingOpensInWords(const CheckReport& report);
std::vector<std::string> OpenChoices(const CheckReport& report);

/// What Fix all asks where a folder without autorun.inf holds several files
/// to start: the words, and a button each ("Start setup.exe").
std::string StartCandidatesInWords(const CheckReport& report);
std::vector<std::string> StartChoices(const CheckReport& report);
