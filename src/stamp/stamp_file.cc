#include "stamp_file.h"

#include <windows.h>
// After windows.h, which it needs.
#include <imagehlp.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "file_identity.h"

void Complain(const std::string& message) {
  std::fprintf(stderr, "launch-stamp: %s\n", message.c_str());
}

std::string LastErrorText() {
  DWORD error = GetLastError();
  char text[512] = "";
  FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                 text, sizeof text, nullptr);
  std::string words = text;
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r' || words.back() == '.')) {
    words.pop_back();
  }
  return words + " (error " + std::to_string(error) + ")";
}

bool ReadFileBytes(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool SameFile(const std::string& a, const std::string& b) {
  FileIdentity first, second;
  return IdentityOfFile(Text(a.c_str()), first) && IdentityOfFile(Text(b.c_str()), second) &&
         first == second;
}

namespace {

bool DropSignature(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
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

// The stamp, on the temporary copy `path`: all its resources go, and those
// wanted are written (deleting one resource at a time is not done alike by
// every implementation).
int UpdateResources(const std::string& path, const std::vector<PeResource>& resources) {
  HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
  if (update == nullptr) {
    Complain("cannot update " + path + ": " + LastErrorText());
    return kFailed;
  }
  for (const PeResource& resource : resources) {
    if (!UpdateResourceW(update, IdOf(resource.type), IdOf(resource.name), resource.language,
                         const_cast<char*>(resource.bytes.data()),
                         static_cast<DWORD>(resource.bytes.size()))) {
      Complain("cannot update the resources: " + LastErrorText());
      EndUpdateResourceA(update, TRUE);
      return kFailed;
    }
  }
  if (!EndUpdateResourceA(update, FALSE)) {
    Complain("cannot write the resources: " + LastErrorText());
    return kFailed;
  }
  return kStamped;
}

}  // namespace

int WriteStampedCopy(const std::string& input, const std::string& output, bool drop_signature,
                     const std::vector<PeResource>& resources) {
  std::string folder = output.substr(0, output.find_last_of("\\/:") + 1);
  char temporary[MAX_PATH];
  if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "lst", 0, temporary) == 0) {
    Complain("cannot make a temporary file beside " + output + ": " + LastErrorText());
    return kFailed;
  }
  int result = kFailed;
  if (!CopyFileA(input.c_str(), temporary, FALSE)) {
    Complain("cannot copy " + input + ": " + LastErrorText());
  } else if (drop_signature && !DropSignature(temporary)) {
    Complain("cannot take the signature off: " + LastErrorText());
  } else {
    result = UpdateResources(temporary, resources);
  }
  if (result == kStamped &&
      !MoveFileExA(temporary, output.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Complain("cannot write " + output + ": " + LastErrorText());
    result = kFailed;
  }
  if (result != kStamped) DeleteFileA(temporary);
  return result;
}
