// What the kit's window has done on a thread of its own: a check, Fix all or
// Undo, and what came of it, posted back to the window.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "check_progress.h"
#include "check_run.h"
#include "folder_change.h"

// What a thread does for the window, and what came of it.
struct Job {
  enum Kind { kCheck, kFix, kUndo } kind = kCheck;
  std::string action;             // "Fix all", "Undo", "Make the launcher"; empty: a check
  std::vector<std::string> done;  // said first, under the action's name
  std::string folder, launcher;
  bool launcher_given = false;
  std::vector<JudgedLauncher> remove;  // Fix all: the launchers that go (`launcher` stays)
  FixChoices chosen;                   // Fix all: what the author chose of what it asked
  HWND window = nullptr;
  CheckProgress* progress = nullptr;
  // What came of it.
  FolderRun run;
  bool cancelled = false;
  std::string whole;  // the folder made whole
  UndoState undo;     // whether its last change can be undone, and why not
};

// Posted by the thread once its job is done.
constexpr UINT kJobDone = WM_APP + 1;

/// The job, on its thread (CreateThread's function, given the Job): the
/// check, the fixes or the undo, and what came of them, posted back to
/// `job.window` as kJobDone once done.
DWORD WINAPI RunJob(void* parameter);
