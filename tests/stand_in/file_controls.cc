// The host's file system calls, wrapped: each plan met, each write logged,
// then handed on to the host's own call (__real_X).
#include "file_controls.h"

#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

extern "C" {
// Bound by the linker to the host's own functions; C linkage keeps the names exactly as the linker
// looks for them.
int __real_openat(int, const char*, int, ...);
int __real_close(int);
int __real_renameat(int, const char*, int, const char*);
int __real_renameat2(int, const char*, int, const char*, unsigned);
int __real_linkat(int, const char*, int, const char*, int);
int __real_unlinkat(int, const char*, int);
int __real_fsync(int);
int __real_fchown(int, uid_t, gid_t);
int __real_fchmod(int, mode_t);
int __real_utimensat(int, const char*, const struct timespec*, int);
}

namespace {

// One struct for both kinds of plan, told apart by `number`, so that Goes can keep them in one
// list in the order they were made.
struct Plan {
  FileCall call;
  std::string name;
  int number = 0;  // the error to fail with; 0: run `before`
  int times = 0;
  std::function<void()> before;
};

// A reset leaves `opened` alone: a descriptor may stay open across it, and its later flush still
// needs a name.
struct FileCalls {
  std::vector<Plan> plans;
  std::vector<std::string> log;
  std::map<int, std::string> opened;  // each descriptor's name, as it was opened
};

// Made on first use, so a wrapped call finds it ready however early it comes.
FileCalls& Calls() {
  static FileCalls calls;
  return calls;
}

// "disc/autorun.inf" gives "autorun.inf", a name without a slash is kept whole, and null gives "".
std::string LastPart(const char* name) {
  std::string path = name != nullptr ? name : "";
  size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Indexed by FileCall's value, so the words must stay in the order of the enum.
const char* const kWords[] = {"create", "rename", "rename-to-new", "exchange", "link",
                              "unlink", "sync",   "owner",         "mode",     "time"};

// The most lines the log keeps: more than any test looks at.
constexpr size_t kLongestLog = 10000;

// A failure plan whose `times` has run down to 0 stays in the list but no longer meets a call.
bool Meets(const Plan& plan, FileCall call, const std::string& name, const std::string& other) {
  return plan.call == call && plan.times > 0 &&
         (plan.name.empty() || plan.name == name ||
          (call == FileCall::kExchange && plan.name == other));
}

// Logs the call, and meets the plans for it: what is to happen before it
// first, then the failure planned, if any (false, errno set).
bool Goes(FileCall call, const std::string& name, const std::string& other = "") {
  FileCalls& calls = Calls();
  // Logged before the plans are looked at, so a call made to fail is in the log too. A rename of
  // a.tmp to a.txt has "a.txt" as `name` and "a.tmp" as `other`, and reads "rename a.tmp a.txt".
  if (calls.log.size() < kLongestLog) {
    calls.log.push_back(std::string(kWords[static_cast<int>(call)]) + " " +
                        (other.empty() ? name : other + " " + name));
  }
  for (size_t i = 0; i < calls.plans.size();) {
    if (calls.plans[i].number != 0 || !Meets(calls.plans[i], call, name, other)) {
      ++i;
      continue;
    }
    // Taken out of the list before it runs: `before` may itself make wrapped calls, which come
    // back into Goes and would meet the same plan again. After the erase, index i is already the
    // next plan.
    std::function<void()> before = std::move(calls.plans[i].before);
    calls.plans.erase(calls.plans.begin() + static_cast<long>(i));
    before();
  }
  // The first plan that meets the call uses up one of its times, and the rest are not touched:
  // with `times` 2, two calls fail and the third goes through.
  for (Plan& plan : calls.plans) {
    if (plan.number == 0 || !Meets(plan, call, name, other)) continue;
    --plan.times;
    errno = plan.number;
    return false;
  }
  return true;
}

}  // namespace

// `number` must not be 0, which would mark the plan as one that runs `before`, and there is none
// here.
void FailFileCall(FileCall call, const std::string& name, int number, int times) {
  Calls().plans.push_back({call, name, number, times, nullptr});
}

void BeforeFileCall(FileCall call, const std::string& name, std::function<void()> before) {
  Calls().plans.push_back({call, name, 0, 1, std::move(before)});
}

// The live log, not a copy: later calls add to it and a reset empties it.
const std::vector<std::string>& FileCallLog() { return Calls().log; }

void ResetFileCalls() {
  Calls().plans.clear();
  Calls().log.clear();
}

extern "C" {

int __wrap_openat(int folder, const char* name, int flags, ...) {
  mode_t mode = 0;
  // The mode is passed only with O_CREAT, and reading an argument that was not passed is
  // undefined. Opens without the flag are neither logged nor failed.
  if ((flags & O_CREAT) != 0) {
    va_list arguments;
    va_start(arguments, flags);
    mode = static_cast<mode_t>(va_arg(arguments, int));
    va_end(arguments);
    if (!Goes(FileCall::kCreate, LastPart(name))) return -1;
  }
  int fd = __real_openat(folder, name, flags, mode);
  // Kept for plain opens too, as the calls that take only a descriptor find their name here.
  if (fd >= 0) Calls().opened[fd] = LastPart(name);
  return fd;
}

int __wrap_close(int fd) {
  // Forgotten before the real close, after which the host may give the same number to another
  // file.
  Calls().opened.erase(fd);
  return __real_close(fd);
}

int __wrap_renameat(int from_folder, const char* from, int to_folder, const char* to) {
  if (!Goes(FileCall::kRename, LastPart(to), LastPart(from))) return -1;
  return __real_renameat(from_folder, from, to_folder, to);
}

int __wrap_renameat2(int from_folder, const char* from, int to_folder, const char* to,
                     unsigned flags) {
  // Without either flag the call does what renameat does, and so meets the same plans and gets the
  // same word in the log.
  FileCall call = (flags & RENAME_EXCHANGE) != 0    ? FileCall::kExchange
                  : (flags & RENAME_NOREPLACE) != 0 ? FileCall::kRenameToNew
                                                    : FileCall::kRename;
  if (!Goes(call, LastPart(to), LastPart(from))) return -1;
  return __real_renameat2(from_folder, from, to_folder, to, flags);
}

int __wrap_linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  if (!Goes(FileCall::kLink, LastPart(to), LastPart(from))) return -1;
  return __real_linkat(from_folder, from, to_folder, to, flags);
}

int __wrap_unlinkat(int folder, const char* name, int flags) {
  if (!Goes(FileCall::kUnlink, LastPart(name))) return -1;
  return __real_unlinkat(folder, name, flags);
}

int __wrap_fsync(int fd) {
  auto opened = Calls().opened.find(fd);
  // "?" stands for a descriptor that did not come from the wrapped openat; a plan for a given name
  // passes it by, one for "" meets it.
  if (!Goes(FileCall::kSync, opened != Calls().opened.end() ? opened->second : "?")) return -1;
  return __real_fsync(fd);
}

int __wrap_fchown(int fd, uid_t owner, gid_t group) {
  auto opened = Calls().opened.find(fd);
  if (!Goes(FileCall::kOwner, opened != Calls().opened.end() ? opened->second : "?")) return -1;
  return __real_fchown(fd, owner, group);
}

int __wrap_fchmod(int fd, mode_t mode) {
  auto opened = Calls().opened.find(fd);
  if (!Goes(FileCall::kMode, opened != Calls().opened.end() ? opened->second : "?")) return -1;
  return __real_fchmod(fd, mode);
}

int __wrap_utimensat(int folder, const char* name, const struct timespec* times, int flags) {
  if (!Goes(FileCall::kTime, LastPart(name))) return -1;
  return __real_utimensat(folder, name, times, flags);
}

}  // extern "C"
