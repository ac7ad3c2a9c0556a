#include "stamp_file.h"

#include <windows.h>
// After windows.h, which they need.
#include <imagehlp.h>

#include "console.h"
#include "icon_file.h"
#include "launcher_program.h"
#include "utf8.h"

namespace {

// The most a stamped copy may hold: a launcher, and an icon as large as any
// twice over.
constexpr uint64_t kLargestStamped = kLargestLauncher + 2 * kLargestIconFile;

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

// A temporary file in `beside` (OUTPUT's folder) that holds `bytes`, made
// anew: launch-stamp-PID-N.tmp, a name an author knows when one is found.
// Empty when none can be made. Each name is told to `interruption` before
// the file is made, so that none stands unknown to it.
std::string WriteTemporaryIn(const HeldFolder& beside, const std::string& bytes,
                             Interruption& interruption, FileError& error) {
  for (unsigned attempt = 0; attempt < 1000; ++attempt) {
    std::string name = TemporaryName("launch-stamp", attempt);
    interruption.Stands(Utf16OfUtf8<std::wstring>(JoinPath(beside.Path(), name)));
    if (WriteNewFile(beside, name, bytes, nullptr, error)) return name;
    interruption.Stands(std::wstring());
    if (error.kind != FileError::kTaken) return std::string();
  }
  return std::string();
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

// The stamp, on the temporary copy `path`: all its resources go, and those
// wanted are written (deleting one resource at a time is not done alike by
// every implementation).
Failure UpdateResources(const std::wstring& path, const std::vector<PeResource>& resources) {
  HANDLE update = BeginUpdateResourceW(path.c_str(), TRUE);
  if (update == nullptr) return {kFailed, "cannot update the temporary copy: " + LastErrorText()};
  for (const PeResource& resource : resources) {
    if (!UpdateResourceW(update, IdOf(resource.type), IdOf(resource.name), resource.language,
                         const_cast<char*>(resource.bytes.data()),
                         static_cast<DWORD>(resource.bytes.size()))) {
      Failure failed{kFailed, "cannot update the resources: " + LastErrorText()};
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

Failure StampedBytes(const std::string& input, const std::string& output, bool drop_signature,
                     const std::vector<PeResource>& resources, size_t checksum_offset,
                     std::string& stamped) {
  Interruption& interruption = TheInterruption();
  SetConsoleCtrlHandler(OnInterruption, TRUE);
  FileError error;
  HeldFolder beside;
  std::string folder = FolderPartOf(output);
  std::string made;
  if (beside.Hold(folder.empty() ? "." : folder, error)) {
    made = WriteTemporaryIn(beside, input, interruption, error);
  }
  if (made.empty()) {
    return {kFailed, "cannot write the copy beside " + output + ": " + error.words};
  }
  std::wstring temporary = Utf16OfUtf8<std::wstring>(JoinPath(beside.Path(), made));
  // Each step, unless an interruption came before it.
  auto go_on = [&interruption] { return !interruption.Asked(); };
  Failure written;
  if (go_on() && drop_signature && !DropSignature(temporary)) {
    written = {kFailed, "cannot take the signature off: " + LastErrorText()};
  } else if (go_on() && !(written = UpdateResources(temporary, resources)).failed() && go_on() &&
             !WriteChecksum(temporary, checksum_offset)) {
    written = {kFailed, "cannot write the checksum: " + LastErrorText()};
  }
  if (!go_on()) {
    interruption.Gone(true);
    ExitProcess(STATUS_CONTROL_C_EXIT);
  }
  FileRead read;
  if (!written.failed() && !ReadWholeIn(beside, made, kLargestStamped, read, error)) {
    written = {kFailed, "cannot read the stamped copy back: " + error.words};
  }
  stamped = std::move(read.bytes);
  interruption.Gone(true);
  return written;
}
