#include "stamp_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <imagehlp.h>

#include "console.h"
#include "file_identity.h"

std::u16string Utf16(const std::string& utf8) {
  std::wstring wide = WideOfUtf8(utf8);
  return std::u16string(wide.begin(), wide.end());
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  HANDLE file = CreateFileW(WideOfUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bytes.clear();
  char buffer[65536];
  DWORD got = 0;
  bool read = true;
  while ((read = ReadFile(file, buffer, sizeof buffer, &got, nullptr) != 0) && got != 0) {
    bytes.append(buffer, got);
  }
  DWORD error = GetLastError();
  CloseHandle(file);
  SetLastError(error);
  return read;
}

bool SizeOfFile(const std::string& path, uint64_t& size) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExW(WideOfUtf8(path).c_str(), GetFileExInfoStandard, &data)) return false;
  size = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return true;
}

int KindOfPath(const std::string& path) {
  DWORD attributes = GetFileAttributesW(WideOfUtf8(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? 2 : 1;
}

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  return IdentityOfFile(WideOfUtf8(a).c_str(), first) &&
         IdentityOfFile(WideOfUtf8(b).c_str(), second) && first == second;
}

namespace {

// The temporary file while it stands, and an interruption: Ctrl+C,
// Ctrl+Break or the console closed. The console's handler runs on a thread
// of its own while the stamp goes on, and the file may be open in a Windows
// call just then, when it cannot be removed; so the handler asks the stamp
// to stop, the stamp removes the file at its next step and ends, and the
// handler waits for that (a step takes moments, and Windows gives a closed
// console 5 seconds).
class Interruption {
 public:
  Interruption() {
    InitializeCriticalSection(&lock_);
    settled_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  }
  Interruption(const Interruption&) = delete;
  Interruption& operator=(const Interruption&) = delete;

  // The temporary file stands at `path`, from now on.
  void Stands(const std::wstring& path) {
    Locked held(lock_);
    temporary_ = path;
  }

  // True when the stamp is asked to stop.
  bool Asked() {
    Locked held(lock_);
    return asked_;
  }

  // The temporary file is gone: removed here when `remove`, or put in
  // OUTPUT's place. An interruption waiting for this may end the program.
  void Gone(bool remove) {
    Locked held(lock_);
    if (remove && !temporary_.empty()) DeleteFileW(temporary_.c_str());
    temporary_.clear();
    if (asked_ && settled_ != nullptr) SetEvent(settled_);
  }

  // On the handler's thread: true when the stamp has stopped and removed the
  // file, false when there was none.
  bool Stop() {
    {
      Locked held(lock_);
      if (temporary_.empty()) return false;
      asked_ = true;
    }
    if (settled_ == nullptr || WaitForSingleObject(settled_, 4000) != WAIT_OBJECT_0) {
      Gone(true);  // the stamp is stuck in a call: the file goes if it can
    }
    return true;
  }

 private:
  class Locked {
   public:
    explicit Locked(CRITICAL_SECTION& lock) : lock_(lock) { EnterCriticalSection(&lock_); }
    ~Locked() { LeaveCriticalSection(&lock_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    CRITICAL_SECTION& lock_;
  };

  CRITICAL_SECTION lock_;
  HANDLE settled_ = nullptr;
  std::wstring temporary_;
  bool asked_ = false;
};

Interruption& TheInterruption() {
  static Interruption interruption;
  return interruption;
}

// The program ends as Windows ends an interrupted one, with nothing left.
BOOL WINAPI OnInterruption(DWORD) {
  if (TheInterruption().Stop()) ExitProcess(STATUS_CONTROL_C_EXIT);
  return FALSE;
}

// A temporary file beside `output`, made anew: launch-stamp-N.tmp, a name an
// author knows when one is found. Empty when none can be made. Each name is
// told to `interruption` before the file is made, so that none stands
// unknown to it.
std::wstring MakeTemporaryBeside(const std::wstring& output, Interruption& interruption) {
  size_t cut = output.find_last_of(L"\\/:");
  std::wstring folder = cut == std::wstring::npos ? L"" : output.substr(0, cut + 1);
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    std::wstring name = folder + L"launch-stamp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(attempt) + L".tmp";
    interruption.Stands(name);
    HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      CloseHandle(file);
      return name;
    }
    DWORD error = GetLastError();
    interruption.Stands(std::wstring());
    if (error != ERROR_FILE_EXISTS) {
      SetLastError(error);
      return std::wstring();
    }
  }
  return std::wstring();
}

bool DropSignature(const std::wstring& path) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD count = 0;
  bool dropped = ImageEnumerateCertificates(file, CERT_SECTION_TYPE_ANY, &count, nullptr, 0);
  while (dropped && count-- > 0) dropped = ImageRemoveCertificate(file, count) != 0;
  return CloseHandle(file) && dropped;
}

// A resource's type or name as the update calls take it.
LPCWSTR IdOf(const PeResourceId& id) {
  return id.text.empty() ? MAKEINTRESOURCEW(id.number) : reinterpret_cast<LPCWSTR>(id.text.c_str());
}

// True when the disk of `path` has room for the file and `resources` once more.
bool RoomFor(const std::wstring& path, const std::vector<PeResource>& resources) {
  size_t cut = path.find_last_of(L"\\/:");
  std::wstring folder = cut == std::wstring::npos ? L"." : path.substr(0, cut + 1);
  ULARGE_INTEGER free{};
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetDiskFreeSpaceExW(folder.c_str(), &free, nullptr, nullptr) ||
      !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    return true;  // nothing known against it
  }
  uint64_t needed = static_cast<uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  for (const PeResource& resource : resources) needed += resource.bytes.size();
  return free.QuadPart >= needed;
}

// Writes `bytes` into the file at `path`, which is there and empty.
bool WriteBytes(const std::wstring& path, const std::string& bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const char* at = bytes.data();
  size_t left = bytes.size();
  bool written = true;
  while (written && left > 0) {
    DWORD chunk = left > (1u << 20) ? (1u << 20) : static_cast<DWORD>(left), done = 0;
    written = WriteFile(file, at, chunk, &done, nullptr) && done == chunk;
    at += done;
    left -= done;
  }
  DWORD error = GetLastError();
  bool closed = CloseHandle(file) != 0;
  if (!written) SetLastError(error);
  return written && closed;
}

// The stamp, on the temporary copy `path`: all its resources go, and those
// wanted are written (deleting one resource at a time is not done alike by
// every implementation).
StampWritten UpdateResources(const std::wstring& path, const std::vector<PeResource>& resources) {
  HANDLE update = BeginUpdateResourceW(path.c_str(), TRUE);
  if (update == nullptr) return {kFailed, "cannot update the temporary copy: " + LastErrorText()};
  for (const PeResource& resource : resources) {
    if (!UpdateResourceW(update, IdOf(resource.type), IdOf(resource.name), resource.language,
                         const_cast<char*>(resource.bytes.data()),
                         static_cast<DWORD>(resource.bytes.size()))) {
      StampWritten failed{kFailed, "cannot update the resources: " + LastErrorText()};
      EndUpdateResourceW(update, TRUE);
      return failed;
    }
  }
  if (!EndUpdateResourceW(update, FALSE)) {
    DWORD error = GetLastError();
    // Some give no number for a disk that filled up: the disk tells.
    if (error == ERROR_SUCCESS && !RoomFor(path, resources)) error = ERROR_DISK_FULL;
    return {kFailed, "cannot write the resources: " + ErrorText(error)};
  }
  return {};
}

// The PE checksum of the file at `path`, computed afresh and written where
// its header keeps it, `offset` bytes into the file.
bool WriteChecksum(const std::wstring& path, size_t offset) {
  DWORD stored = 0, computed = 0;
  if (MapFileAndCheckSumW(path.c_str(), &stored, &computed) != CHECKSUM_SUCCESS) return false;
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  LONG high = 0;
  DWORD written = 0;
  bool done = SetFilePointer(file, static_cast<LONG>(offset), &high, FILE_BEGIN) !=
                  INVALID_SET_FILE_POINTER &&
              WriteFile(file, &computed, 4, &written, nullptr) && written == 4;
  return CloseHandle(file) && done;
}

}  // namespace

StampWritten WriteStampedCopy(const std::string& input, const std::string& output,
                              bool drop_signature, const std::vector<PeResource>& resources,
                              size_t checksum_offset) {
  std::wstring target = WideOfUtf8(output);
  Interruption& interruption = TheInterruption();
  SetConsoleCtrlHandler(OnInterruption, TRUE);
  std::wstring temporary = MakeTemporaryBeside(target, interruption);
  if (temporary.empty()) {
    return {kFailed, "cannot make a temporary file beside " + output + ": " + LastErrorText()};
  }
  // Each step, unless an interruption came before it.
  auto go_on = [&interruption] { return !interruption.Asked(); };
  StampWritten written{kFailed, ""};
  if (go_on() && !WriteBytes(temporary, input)) {
    written.failure = "cannot write the copy beside " + output + ": " + LastErrorText();
  } else if (go_on() && drop_signature && !DropSignature(temporary)) {
    written.failure = "cannot take the signature off: " + LastErrorText();
  } else if (go_on() && (written = UpdateResources(temporary, resources)).code == kStamped &&
             go_on() && !WriteChecksum(temporary, checksum_offset)) {
    written = {kFailed, "cannot write the checksum: " + LastErrorText()};
  }
  if (!go_on()) {
    interruption.Gone(true);
    ExitProcess(STATUS_CONTROL_C_EXIT);
  }
  if (written.code == kStamped &&
      !MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    written = {kFailed, "cannot write " + output + ": " + LastErrorText()};
  }
  interruption.Gone(written.code != kStamped);
  return written;
}
