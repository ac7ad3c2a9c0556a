// Starts a command on this console and presses Ctrl+C the moment a file
// matching PATTERN (FOLDER\PREFIX*SUFFIX) is made in its folder: told by the
// folder's own record of changes, so that even a file that stands for
// moments is caught. Writes what happened to RESULT, in words:
// "interrupted, exit N", "ended first, exit N" or "could not interrupt it,
// exit N (error E)". For the tests of what an interrupted program leaves
// behind. (Ctrl+C is what Wine sends; Ctrl+Break to a process group and a
// closed console window it does not.)
//   interrupt RESULT PATTERN COMMAND-LINE
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Ctrl+C reaches every process on the console: this one lets it pass. (Not
// by ignoring it, which the command would inherit.)
BOOL WINAPI LetItPass(DWORD) { return TRUE; }

bool WriteResult(const wchar_t* path, const char* what, DWORD code, DWORD error) {
  FILE* result = _wfopen(path, L"w");
  if (result == nullptr) return false;
  std::fprintf(result, "%s, exit %lu", what, static_cast<unsigned long>(code));
  if (error != 0) std::fprintf(result, " (error %lu)", static_cast<unsigned long>(error));
  std::fprintf(result, "\n");
  return std::fclose(result) == 0;
}

// The changes of names in a folder, watched from the moment it is made.
class Watch {
 public:
  explicit Watch(const std::wstring& folder)
      : folder_(CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED,
                            nullptr)) {
    overlapped_.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Ask();
  }
  ~Watch() {
    CancelIo(folder_);
    CloseHandle(overlapped_.hEvent);
    CloseHandle(folder_);
  }
  Watch(const Watch&) = delete;
  Watch& operator=(const Watch&) = delete;

  // True once a file named PREFIX...SUFFIX is made, false when `process`
  // ends first.
  bool Made(const std::wstring& prefix, const std::wstring& suffix, HANDLE process) {
    while (asked_) {
      HANDLE waits[] = {overlapped_.hEvent, process};
      DWORD size = 0;
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0 ||
          !GetOverlappedResult(folder_, &overlapped_, &size, FALSE)) {
        return false;
      }
      for (DWORD at = 0; size != 0;) {
        const auto* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(changes_ + at);
        std::wstring name(change->FileName, change->FileNameLength / sizeof(wchar_t));
        if (change->Action == FILE_ACTION_ADDED && name.size() >= prefix.size() + suffix.size() &&
            name.compare(0, prefix.size(), prefix) == 0 &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
          return true;
        }
        if (change->NextEntryOffset == 0) break;
        at += change->NextEntryOffset;
      }
      Ask();
    }
    return false;
  }

 private:
  void Ask() {
    ResetEvent(overlapped_.hEvent);
    asked_ = folder_ != INVALID_HANDLE_VALUE &&
             ReadDirectoryChangesW(folder_, changes_, sizeof changes_, FALSE,
                                   FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &overlapped_, nullptr);
  }

  HANDLE folder_;
  OVERLAPPED overlapped_{};
  alignas(DWORD) char changes_[64 * 1024];
  bool asked_ = false;
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  SetConsoleCtrlHandler(LetItPass, TRUE);
  std::wstring pattern = argv[2];
  size_t cut = pattern.find_last_of(L'\\');
  size_t star = pattern.find(L'*', cut + 1);
  if (cut == std::wstring::npos || star == std::wstring::npos) return 2;
  std::wstring folder = pattern.substr(0, cut), prefix = pattern.substr(cut + 1, star - cut - 1),
               suffix = pattern.substr(star + 1);
  std::wstring command = argv[3];
  Watch watch(folder);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return 1;
  }
  const char* what = "ended first";
  DWORD error = 0;
  if (watch.Made(prefix, suffix, process.hProcess)) {
    bool sent = GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0;
    what = sent ? "interrupted" : "could not interrupt it";
    error = sent ? 0 : GetLastError();
  }
  WaitForSingleObject(process.hProcess, 30000);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  return WriteResult(argv[1], what, code, error) ? 0 : 1;
}
