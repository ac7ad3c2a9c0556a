/*
 * Carries out one check, fix or undo on a worker thread and leaves the outcome in the Job it was
 * given. Whatever the kind, the folder's whole path and its undo state are worked out afresh
 * afterwards, for the window to show. The Job is filled without a lock, so it has to outlive the
 * thread's work, and its results are to be read only once kJobDone arrives.
 */
#include "kit_job.h"

#include "author_files.h"
#include "check_platform.h"
#include "kit_words.h"

DWORD WINAPI RunJob(void* parameter) {
  Job& job = *static_cast<Job*>(parameter);
  WatchChecks(job.progress);
  {
    unsigned codepage = DefaultCodePage();
    switch (job.kind) {
      case Job::kCheck:
        job.run = RunOnFolder(job.folder, job.launcher, codepage, job.launcher_given, false);
        break;
      case Job::kFix:
        job.run = job.remove.empty()
                      ? RunOnFolder(job.folder, job.launcher, codepage, job.launcher_given, true,
                                    job.chosen)
                      : RunFixKeeping(job.folder, job.launcher, job.remove, codepage, job.chosen);
        for (const std::string& line : FixesInWords(job.run)) job.done.push_back(line);
        for (const std::string& line : AfterFixInWords(job.run)) job.done.push_back(line);
        break;
      case Job::kUndo:
        job.run = UndoInFolder(job.folder, job.launcher, codepage, job.launcher_given);
        // Taken before a failed undo replaces `job.run` with a fresh check, which would lose the
        // list of what was undone.
        job.done = job.run.changes;
        if (job.run.stopped.failed()) {
          // Nothing (more) undone: why, and the folder as it is.
          job.done.push_back(job.run.stopped.why);
          job.run = RunOnFolder(job.folder, job.launcher, codepage, job.launcher_given, false);
        }
        break;
    }
    job.whole = FolderMadeWhole(FolderAsMeant(job.folder));
    job.undo = UndoStateOf(job.whole);
  }
  // Only a check is cancelled, and it wrote nothing: what it found is dropped.
  job.cancelled = job.kind == Job::kCheck && job.progress != nullptr && job.progress->cancelled;
  WatchChecks(nullptr);
  // Comes last: once this is posted the window may do as it likes with the job, so nothing here
  // touches it afterwards.
  PostMessageW(job.window, kJobDone, 0, reinterpret_cast<LPARAM>(&job));
  return 0;
}
