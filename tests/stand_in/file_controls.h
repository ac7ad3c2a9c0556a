// The tests' stand-in around the host's file system calls, as the seam to
// the author's files makes them (author_files_host.cc): what the tests see
// of the writes (a log), and what they change in them, at one exact step
// named by the file it acts on: a call that fails, or a program that saves
// the file just before. The calls are wrapped at link time, as the other
// calls of the stand-in are; only test binaries link it.
#pragma once

#include <functional>
#include <string>
#include <vector>

/// The calls of the file system that a plan can meet.
enum class FileCall {
  kCreate,       // a file opened to be made (O_CREAT)
  kRename,       // a rename, over whatever has the new name
  kRenameToNew,  // a rename that replaces nothing (RENAME_NOREPLACE)
  kExchange,     // two names swapped
  kLink,         // a second name given
  kUnlink,       // a name removed
  kSync,         // a file or a folder flushed to the disk
  kOwner,        // a file given an owner
  kMode,         // a file given a mode
  kTime,         // a file given a time
};

/// Makes the next `times` calls of `call` on `name` fail with the error
/// `number` (errno). `name` is the last part of the name the call is given:
/// for a rename, a link or an exchange, the new name (either one, for an
/// exchange); for a flush, the name the file or folder was opened by.
/// "" meets every name.
void FailFileCall(FileCall call, const std::string& name, int number, int times = 1);

/// Runs `before` just before the next call of `call` on `name`, once, and
/// before a plan that makes the call fail.
void BeforeFileCall(FileCall call, const std::string& name, std::function<void()> before);

/// The writes made since the last reset, in order, a line each: "create
/// NAME", "rename FROM TO", "rename-to-new FROM TO", "exchange A B", "link
/// FROM TO", "unlink NAME",
/// "sync NAME", "owner NAME", "mode NAME", "time NAME", each name the last
/// part of the one given.
const std::vector<std::string>& FileCallLog();

/// Forgets every plan and the log.
void ResetFileCalls();
