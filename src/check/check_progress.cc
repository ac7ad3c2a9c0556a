/*
 * Each thread has its own watcher, so a check on a thread that never called WatchChecks tells no
 * one and runs on uncancelled.
 */
#include "check_progress.h"

namespace {

thread_local CheckProgress* watcher = nullptr;

}  // namespace

void WatchChecks(CheckProgress* progress) { watcher = progress; }

bool ProgressGoesOn(uint64_t read) {
  if (watcher == nullptr) return true;
  watcher->read = read;
  return !watcher->cancelled;
}

void TellProgress(uint64_t read, uint64_t total) {
  if (watcher == nullptr) return;
  watcher->read = read;
  watcher->total = total;
}
