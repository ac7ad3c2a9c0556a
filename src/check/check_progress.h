// A check that someone watches while it runs (the kit's window, on a thread
// of its own): how much of autorun.inf it has read, and a way to stop it.
#pragma once

#include <atomic>
#include <cstdint>

/// What a check tells as it reads, and what stops it.
struct CheckProgress {
  std::atomic<uint64_t> read{0};   // bytes of autorun.inf read so far
  std::atomic<uint64_t> total{0};  // its size, when known
  std::atomic<bool> cancelled{false};
};

/// The checks this thread runs tell `progress` (null: no one watches).
void WatchChecks(CheckProgress* progress);

/// Tells the watcher how far the check has read, of `total`.
void TellProgress(uint64_t read, uint64_t total);

/// Tells the watcher how far the check has read (of the total told last);
/// false once the watcher has cancelled: the reading of autorun.inf then
/// stops, the check ends soon after, and what it found is worth nothing (its
/// watcher, which cancelled it, knows so). A check writes nothing.
bool ProgressGoesOn(uint64_t read);
