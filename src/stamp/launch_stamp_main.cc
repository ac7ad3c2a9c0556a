// launch-stamp [OPTION]... INPUT OUTPUT
// Puts a disc author's icon, names and version into a copy of launch.exe,
// through Windows' own calls for updating a program's resources.
#include <windows.h>
// After windows.h, which it needs.
#include <getopt.h>
#include <imagehlp.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "icon_file.h"
#include "version_info.h"

namespace {

// Exit codes.
constexpr int kStamped = 0;
constexpr int kRefused = 1;  // the input or the icon is not what it must be
constexpr int kFailed = 2;   // a Windows call or a file failed
constexpr int kUsageError = 64;

const char kUsage[] =
    "usage: launch-stamp [OPTION]... INPUT OUTPUT\n"
    "       launch-stamp [OPTION]... --in-place INPUT\n"
    "Writes OUTPUT, a copy of the launcher INPUT (launch.exe) that carries the\n"
    "icon, names and version given; everything else stays as it is.\n"
    "\n"
    "  --icon=FILE.ico        the program's icon: every image of the file\n"
    "  --company=TEXT         CompanyName\n"
    "  --product=TEXT         ProductName\n"
    "  --description=TEXT     FileDescription (Explorer shows it)\n"
    "  --copyright=TEXT       LegalCopyright\n"
    "  --file-version=A.B.C.D FileVersion and ProductVersion, one to four numbers\n"
    "  --in-place             write over INPUT itself\n"
    "  --drop-signature       stamp a signed INPUT, whose signature is then lost\n"
    "  --help                 print this help and stop\n"
    "  --version              print launch-stamp's version and stop\n"
    "\n"
    "OUTPUT is written through a temporary file beside it, so that a failure\n"
    "leaves nothing half-written.\n"
    "Exit codes: 0 stamped; 1 refused (INPUT is not a launcher, the icon is no\n"
    ".ico file, INPUT is signed); 2 a file could not be read or written;\n"
    "64 the command line is wrong.\n";

struct Stamp {
  std::string icon;
  std::vector<std::pair<std::u16string, std::string>> strings;  // key, ANSI text
  std::string version;
  bool in_place = false;
  bool drop_signature = false;
  std::string input, output;
};

void Complain(const std::string& message) {
  std::fprintf(stderr, "launch-stamp: %s\n", message.c_str());
}

// What GetLastError's number means, in the system's words.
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

std::u16string Utf16OfAnsi(const std::string& text) {
  if (text.empty()) return std::u16string();
  int count =
      MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), count);
  return std::u16string(wide.begin(), wide.end());
}

enum Parsed { kRun, kStop, kBad };

Parsed ParseArguments(int argc, char** argv, Stamp& stamp) {
  enum {
    kIcon = 256,
    kCompany,
    kProduct,
    kDescription,
    kCopyright,
    kFileVersion,
    kInPlace,
    kDropSignature,
    kHelp,
    kVersion
  };
  static const option kOptions[] = {
      {"icon", required_argument, nullptr, kIcon},
      {"company", required_argument, nullptr, kCompany},
      {"product", required_argument, nullptr, kProduct},
      {"description", required_argument, nullptr, kDescription},
      {"copyright", required_argument, nullptr, kCopyright},
      {"file-version", required_argument, nullptr, kFileVersion},
      {"in-place", no_argument, nullptr, kInPlace},
      {"drop-signature", no_argument, nullptr, kDropSignature},
      {"help", no_argument, nullptr, kHelp},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  opterr = 0;
  for (;;) {
    int option = getopt_long(argc, argv, ":h", kOptions, nullptr);
    if (option == -1) break;
    switch (option) {
      case kIcon:
        stamp.icon = optarg;
        break;
      case kCompany:
        stamp.strings.push_back({u"CompanyName", optarg});
        break;
      case kProduct:
        stamp.strings.push_back({u"ProductName", optarg});
        break;
      case kDescription:
        stamp.strings.push_back({u"FileDescription", optarg});
        break;
      case kCopyright:
        stamp.strings.push_back({u"LegalCopyright", optarg});
        break;
      case kFileVersion:
        stamp.version = optarg;
        break;
      case kInPlace:
        stamp.in_place = true;
        break;
      case kDropSignature:
        stamp.drop_signature = true;
        break;
      case 'h':
      case kHelp:
        std::fputs(kUsage, stdout);
        return kStop;
      case kVersion:
        std::puts("launch-stamp " LAUNCH_VERSION);
        return kStop;
      case ':':
        Complain(std::string("option '") + argv[optind - 1] + "' needs a value");
        return kBad;
      default: {
        std::string bad = optopt != 0 ? std::string("-") + static_cast<char>(optopt)
                                      : std::string(argv[optind - 1]);
        Complain("unknown option '" + bad.substr(0, bad.find('=')) + "'");
        return kBad;
      }
    }
  }
  int files = argc - optind;
  if (files != (stamp.in_place ? 1 : 2)) {
    Complain(stamp.in_place ? "--in-place takes INPUT alone" : "give INPUT and OUTPUT");
    return kBad;
  }
  stamp.input = argv[optind];
  stamp.output = stamp.in_place ? stamp.input : argv[optind + 1];
  return kRun;
}

// True when both names are one file, by any spelling: the same volume and
// file index.
bool SameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* names[2] = {&a, &b};
  for (int i = 0; i < 2; ++i) {
    HANDLE file =
        CreateFileA(names[i]->c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BOOL got = GetFileInformationByHandle(file, &info[i]);
    CloseHandle(file);
    if (!got) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

// The PE file's certificate table, where an Authenticode signature is.
bool IsSigned(const std::string& path) {
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD count = 0;
  BOOL listed = ImageEnumerateCertificates(file, CERT_SECTION_TYPE_ANY, &count, nullptr, 0);
  CloseHandle(file);
  return listed && count > 0;
}

bool DropSignature(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD count = 0;
  bool dropped = ImageEnumerateCertificates(file, CERT_SECTION_TYPE_ANY, &count, nullptr, 0);
  while (dropped && count-- > 0) dropped = ImageRemoveCertificate(file, count) != 0;
  return CloseHandle(file) && dropped;
}

// A resource of the program: its type and name (a number, or a string when
// `*_text` is set), its language and its bytes.
struct Resource {
  ULONG_PTR type;
  std::string type_text;
  ULONG_PTR name;
  std::string name_text;
  WORD language;
  std::string bytes;

  LPCSTR Type() const { return type_text.empty() ? MAKEINTRESOURCEA(type) : type_text.c_str(); }
  LPCSTR Name() const { return name_text.empty() ? MAKEINTRESOURCEA(name) : name_text.c_str(); }
  bool Is(LPCSTR kind) const {
    return type_text.empty() && type == reinterpret_cast<ULONG_PTR>(kind);
  }
};

struct Found {
  HMODULE module;
  std::vector<Resource> resources;
};

void SetId(LPCSTR id, ULONG_PTR& number, std::string& text) {
  if (IS_INTRESOURCE(id)) {
    number = reinterpret_cast<ULONG_PTR>(id);
  } else {
    text = id;
  }
}

BOOL CALLBACK TakeLanguage(HMODULE module, LPCSTR type, LPCSTR name, WORD language,
                           LONG_PTR param) {
  Found& found = *reinterpret_cast<Found*>(param);
  Resource resource{0, "", 0, "", language, ""};
  SetId(type, resource.type, resource.type_text);
  SetId(name, resource.name, resource.name_text);
  HRSRC handle = FindResourceExA(module, type, name, language);
  HGLOBAL loaded = handle != nullptr ? LoadResource(module, handle) : nullptr;
  if (loaded == nullptr) return FALSE;
  resource.bytes.assign(static_cast<const char*>(LockResource(loaded)),
                        SizeofResource(module, handle));
  found.resources.push_back(std::move(resource));
  return TRUE;
}

BOOL CALLBACK TakeName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param) {
  return EnumResourceLanguagesA(module, type, name, TakeLanguage, param);
}

BOOL CALLBACK TakeType(HMODULE module, LPSTR type, LONG_PTR param) {
  return EnumResourceNamesA(module, type, TakeName, param);
}

// Every resource of the program at `path`.
bool FindResources(const std::string& path, std::vector<Resource>& resources) {
  Found found{LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE), {}};
  if (found.module == nullptr) return false;
  bool all = EnumResourceTypesA(found.module, TakeType, reinterpret_cast<LONG_PTR>(&found));
  FreeLibrary(found.module);
  resources = std::move(found.resources);
  return all;
}

// The version information of the launcher: RT_VERSION 1.
const Resource* VersionResource(const std::vector<Resource>& resources) {
  for (const Resource& resource : resources) {
    if (resource.Is(RT_VERSION) && resource.name_text.empty() && resource.name == 1) {
      return &resource;
    }
  }
  return nullptr;
}

// The version information with the stamp's names and version in it.
VersionBlock StampedVersion(const Stamp& stamp, const uint16_t (&numbers)[4],
                            VersionBlock version) {
  for (const auto& [key, text] : stamp.strings) SetVersionString(version, key, Utf16OfAnsi(text));
  if (!stamp.version.empty()) {
    SetFixedVersion(version, numbers);
    SetVersionString(version, u"FileVersion", Utf16OfAnsi(stamp.version));
    SetVersionString(version, u"ProductVersion", Utf16OfAnsi(stamp.version));
  }
  return version;
}

// The stamp, on the temporary copy `path`: its resources are written anew,
// each as it was but for the version information (`old_version`, one of
// `resources`, becomes `version`) and the icons.
int StampFile(const std::vector<IconImage>& icons, const std::vector<Resource>& resources,
              const Resource& old_version, const VersionBlock& version, const std::string& path) {
  std::vector<Resource> wanted;
  for (const Resource& resource : resources) {
    // The icons there are give way to the author's.
    if (!icons.empty() && (resource.Is(RT_ICON) || resource.Is(RT_GROUP_ICON))) continue;
    wanted.push_back(resource);
    if (&resource == &old_version) wanted.back().bytes = SerializeVersionInfo(version);
  }
  WORD language = old_version.language;
  for (size_t i = 0; i < icons.size(); ++i) {
    wanted.push_back(
        {reinterpret_cast<ULONG_PTR>(RT_ICON), "", i + 1, "", language, icons[i].bytes});
  }
  if (!icons.empty()) {
    wanted.push_back({reinterpret_cast<ULONG_PTR>(RT_GROUP_ICON), "", 1, "", language,
                      GroupIconResource(icons, 1)});
  }

  // All the old resources go, and those wanted are written: deleting one
  // resource at a time is not done alike by every implementation.
  HANDLE update = BeginUpdateResourceA(path.c_str(), TRUE);
  if (update == nullptr) {
    Complain("cannot update " + path + ": " + LastErrorText());
    return kFailed;
  }
  for (Resource& resource : wanted) {
    if (!UpdateResourceA(update, resource.Type(), resource.Name(), resource.language,
                         resource.bytes.data(), static_cast<DWORD>(resource.bytes.size()))) {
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

int Run(const Stamp& stamp) {
  uint16_t numbers[4] = {0, 0, 0, 0};
  if (!stamp.version.empty() && !ParseVersionNumbers(stamp.version, numbers)) {
    Complain("--file-version wants one to four numbers up to 65535, as 1.2.3.4, not '" +
             stamp.version + "'");
    return kUsageError;
  }
  std::vector<IconImage> icons;
  if (!stamp.icon.empty()) {
    std::string icon_file, why;
    if (!ReadFileBytes(stamp.icon, icon_file)) {
      Complain("cannot read the icon " + stamp.icon);
      return kFailed;
    }
    if (!ParseIconFile(icon_file, icons, why)) {
      Complain(stamp.icon + " is no .ico file: " + why);
      return kRefused;
    }
  }
  if (GetFileAttributesA(stamp.input.c_str()) == INVALID_FILE_ATTRIBUTES) {
    Complain("cannot find " + stamp.input + ": " + LastErrorText());
    return kFailed;
  }
  std::vector<Resource> resources;
  VersionBlock version;
  std::u16string internal_name;
  const Resource* version_resource = nullptr;
  if (!FindResources(stamp.input, resources) ||
      (version_resource = VersionResource(resources)) == nullptr ||
      !ParseVersionInfo(version_resource->bytes, version) ||
      !VersionString(version, u"InternalName", internal_name) || internal_name != u"launch") {
    Complain(stamp.input +
             " is not the launcher: it has no version information that names "
             "it launch");
    return kRefused;
  }
  bool is_signed = IsSigned(stamp.input);
  if (is_signed && !stamp.drop_signature) {
    Complain(stamp.input +
             " is signed, and a stamp would break its signature: stamp an "
             "unsigned launch.exe and sign the result, or give --drop-signature");
    return kRefused;
  }
  if (!stamp.in_place && SameFile(stamp.input, stamp.output)) {
    Complain("OUTPUT is INPUT: give --in-place to write over it");
    return kUsageError;
  }

  // A temporary copy beside OUTPUT, stamped, then put in OUTPUT's place.
  std::string folder = stamp.output.substr(0, stamp.output.find_last_of("\\/:") + 1);
  char temporary[MAX_PATH];
  if (GetTempFileNameA(folder.empty() ? "." : folder.c_str(), "lst", 0, temporary) == 0) {
    Complain("cannot make a temporary file beside " + stamp.output + ": " + LastErrorText());
    return kFailed;
  }
  int result = kFailed;
  if (!CopyFileA(stamp.input.c_str(), temporary, FALSE)) {
    Complain("cannot copy " + stamp.input + ": " + LastErrorText());
  } else if (is_signed && !DropSignature(temporary)) {
    Complain("cannot take the signature off: " + LastErrorText());
  } else {
    result = StampFile(icons, resources, *version_resource, StampedVersion(stamp, numbers, version),
                       temporary);
  }
  if (result == kStamped && !MoveFileExA(temporary, stamp.output.c_str(),
                                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Complain("cannot write " + stamp.output + ": " + LastErrorText());
    result = kFailed;
  }
  if (result != kStamped) DeleteFileA(temporary);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  Stamp stamp;
  switch (ParseArguments(argc, argv, stamp)) {
    case kStop:
      return std::ferror(stdout) ? kFailed : 0;
    case kBad:
      std::fputs("Try 'launch-stamp --help' for more.\n", stderr);
      return kUsageError;
    case kRun:
      break;
  }
  return Run(stamp);
}
