#include "stamp_run.h"

#include <algorithm>
#include <tuple>

#include "ascii.h"
#include "author_files.h"
#include "console.h"
#include "hex.h"
#include "launcher_program.h"
#include "listed.h"
#include "resource_writer.h"
#include "stamp_exit_codes.h"
#include "stamp_platform.h"
#include "stamp_resources.h"
#include "utf8.h"

namespace {

// The file name at the end of a path, either slash before it.
std::string FileNameOf(const std::string& path) {
  // The colon cuts too, so C:Start.exe gives Start.exe, just as C:\out\Start.exe does. A path that
  // ends in a slash gives an empty name.
  size_t cut = path.find_last_of("\\/:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool IsKnownLanguage(uint16_t language) { return !TagOfLanguage(language).empty(); }

// The language as it is named: "0419 (ru-RU)"; the number alone when it
// has no name.
std::string LanguageInWords(uint16_t language) {
  std::string number = HexDigits(language, 4);
  std::string tag = TagOfLanguage(language);
  return tag.empty() ? std::string(number) : std::string(number) + " (" + tag + ")";
}

// --language as Windows numbers it: a tag Windows knows, or a number of a
// language it knows; a refusal for any other.
Failure NumberTheLanguage(StampOptions& options) {
  const std::string& given = options.language_given;
  if (!options.language_tag.empty()) {
    uint16_t language = LanguageOfTag(options.language_tag);
    if (language == 0) {
      return {kUsageError, "--language=" + given +
                               ": Windows knows no language of that tag with a number of its "
                               "own (a tag is as en-US, de-DE or ru-RU)"};
    }
    options.language = language;
    return {};
  }
  if (options.language == 0 || IsKnownLanguage(options.language)) return {};
  std::string why = "--language=" + given + ": " + std::to_string(options.language) +
                    " is the number of no language Windows knows";
  // Hexadecimal digits without their 0x, as an older habit wrote them.
  unsigned hexadecimal = 0;
  bool digits = given.size() <= 4;
  for (char c : given) {
    digits = digits && c >= '0' && c <= '9';
    hexadecimal = hexadecimal * 16 + static_cast<unsigned>(c - '0');
  }
  if (digits && IsKnownLanguage(static_cast<uint16_t>(hexadecimal))) {
    why += "; in hexadecimal, write 0x" + given + ", " +
           LanguageInWords(static_cast<uint16_t>(hexadecimal));
  } else {
    why += " (give a tag, as ru-RU, or 0x before hexadecimal digits)";
  }
  return {kUsageError, why};
}

bool HasLetter(const std::string& text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return IsAsciiLetter(static_cast<unsigned char>(c)); });
}

bool EndsWithExe(const std::string& name) {
  return name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe");
}

// The changes to the version information that the options ask for; a
// failure when a version is no version.
Failure ChangesOf(const StampOptions& options, VersionChanges& changes) {
  for (const auto& [key, text] : options.strings)
    changes.strings.push_back({key, Utf16OfUtf8<std::u16string>(text)});
  changes.names_given = !options.strings.empty();
  changes.original_filename = Utf16OfUtf8<std::u16string>(FileNameOf(options.output));
  changes.language = options.language;
  if (!options.version.empty()) {
    changes.version_text = Utf16OfUtf8<std::u16string>(options.version);
    if (!ParseVersionNumbers(options.version, changes.numbers)) {
      return {kUsageError,
              "--file-version wants one to four numbers up to 65535, as 1.2.3.4, "
              "not '" +
                  options.version + "'"};
    }
  }
  if (!options.product_version.empty()) {
    changes.product_version_text = Utf16OfUtf8<std::u16string>(options.product_version);
    changes.product_numbers_given =
        ParseVersionNumbers(options.product_version, changes.product_numbers);
    // Numbers that are no version are a slip, not a text.
    if (!changes.product_numbers_given && !HasLetter(options.product_version)) {
      return {kUsageError,
              "--product-version wants one to four numbers up to 65535, as 1.2.3.4, or a "
              "text with a letter in it, not '" +
                  options.product_version + "'"};
    }
  }
  if (options.version_emptied && options.version.empty()) {
    changes.version_text.clear();
    changes.version_emptied = true;
  }
  return {};
}

// The author's icon, an .ico or any picture; none when none is given.
Failure ReadIcon(const std::string& path, std::vector<IconImage>& icons) {
  if (path.empty()) return {};
  Failure failure = IconOfFile(path, icons);
  if (failure.failed()) failure.why = "the icon " + path + " " + failure.why;
  return failure;
}

// The option of the longest text, to name when the names are too long.
std::string LongestOption(const StampOptions& options) {
  // Lengths are those of the texts as given, not their size in the version block, so the answer is
  // a hint for the message. With a version of 7 bytes, a product version of 12 and a description
  // of 300, it is the description's option, if OptionSettingKey has one for that key. On a tie the
  // later one wins.
  std::string longest = "--file-version";
  size_t length = options.version.size();
  if (options.product_version.size() >= length) {
    longest = "--product-version";
    length = options.product_version.size();
  }
  for (const auto& [key, text] : options.strings) {
    if (text.size() < length) continue;
    length = text.size();
    if (const char* option = OptionSettingKey(key)) longest = option;
  }
  return longest;
}

// Each size once, as the images first give them: "16x16", "32x32".
std::vector<std::string> SizesOf(const std::vector<std::string>& entries) {
  std::vector<std::string> sizes;
  for (const std::string& entry : entries) {
    // Goes through unsigned char because a plain char may be signed, and a width of 128 would then
    // become a huge number. One byte cannot hold 256, so 0 stands for it: 0 and 0 give "256x256".
    // Each entry needs at least these two bytes.
    unsigned width = static_cast<unsigned char>(entry[0]);
    unsigned height = static_cast<unsigned char>(entry[1]);
    std::string size =
        std::to_string(width == 0 ? 256 : width) + "x" + std::to_string(height == 0 ? 256 : height);
    if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) sizes.push_back(size);
  }
  return sizes;
}

// A name of the version information as an author reads it: "company" for
// CompanyName; a name of no common meaning as it stands.
std::string NameInWords(const std::u16string& key) {
  static const struct {
    const char16_t* key;
    const char* words;
  } kWords[] = {{u"CompanyName", "company"},
                {u"ProductName", "product"},
                {u"FileDescription", "description"},
                {u"LegalCopyright", "copyright"},
                {u"LegalTrademarks", "trademarks"},
                {u"OriginalFilename", "file name"},
                {u"FileVersion", "version"},
                {u"InternalName", "internal name"},
                {u"Comments", "comments"}};
  for (const auto& each : kWords) {
    if (key == each.key) return each.words;
  }
  return std::string(key.begin(), key.end());
}

// What the stamp wrote, in one line: the file, the icon's sizes, the
// version, the names set and those emptied.
std::string WhatWasWritten(const StampOptions& options, const std::vector<IconImage>& icons,
                           const std::vector<std::u16string>& emptied,
                           const std::string& product_numbers) {
  std::string line = "wrote " + options.output;
  if (!icons.empty()) {
    std::vector<std::string> entries;
    for (const IconImage& icon : icons) entries.push_back(icon.entry);
    line += "; icon of " + std::to_string(icons.size()) +
            (icons.size() == 1 ? " image (" : " images (") + Listed(SizesOf(entries), ", ") + ")";
  }
  if (!options.version.empty()) line += "; version " + options.version;
  if (!options.product_version.empty()) {
    line += "; product version " + options.product_version;
    if (!product_numbers.empty()) line += " (text only: its numbers stay " + product_numbers + ")";
  }
  std::vector<std::string> set;
  for (const auto& [key, text] : options.strings) set.push_back(NameInWords(key));
  set.push_back(NameInWords(u"OriginalFilename"));
  line += "; " + Listed(set) + " set";
  std::vector<std::string> gone;
  for (const std::u16string& key : emptied) gone.push_back(NameInWords(key));
  if (!gone.empty()) line += "; " + Listed(gone) + " emptied (the kit's own, not yours)";
  if (options.language != 0) line += "; language " + LanguageInWords(options.language);
  return line;
}

// An OUTPUT that is there is replaced only when it is a launcher itself, as
// it is read (`there`, then, for it to be replaced only while it is that one).
Failure CheckOutput(const StampOptions& options, FileRead& there, bool& is_there) {
  is_there = false;
  if (options.in_place || options.force) return {};
  PathKind kind = KindOfPath(options.output);
  if (kind == PathKind::kNone && !NameIsTaken(options.output)) return {};
  // One larger than any launcher is none, and is not read to tell.
  FileError error;
  if (kind == PathKind::kFile && ReadWhole(options.output, kLargestLauncher, there, error) &&
      IsLauncherFile(there.bytes)) {
    is_there = true;
    return {};
  }
  return {kRefused,
          options.output +
              (kind == PathKind::kFolder ? " is a folder" : " is there, and is no launcher") +
              ": nothing is written over it; give another OUTPUT, or --force to "
              "replace it"};
}

// INPUT, when it is a whole launcher: its bytes, its program and its
// version information; else why not. `signed_ok`: a signature may go.
Failure ReadLauncher(const std::string& input, bool signed_ok, FileRead& read, PeFile& pe,
                     VersionBlock& version) {
  std::string why;
  FileError error;
  if (!ReadWhole(input, kLargestLauncher, read, error)) {
    if (error.kind == FileError::kTooLarge) {
      return {kRefused, input + " is " + std::to_string(error.size) +
                            " bytes, more than any launcher: it is not the launcher, and nothing "
                            "of it is read"};
    }
    return {error.kind == FileError::kNotAFile ? kRefused : kFailed,
            "cannot read " + input + ": " + error.words};
  }
  const std::string& bytes = read.bytes;
  if (!ReadPeFile(bytes, pe, why)) {
    return {kRefused, input + " is not a whole Windows program: " + why};
  }
  if (!IsLauncherProgram(pe, version, why))
    return {kRefused, input + " is not the launcher: " + why};
  if (!IsReadWhole(version)) {
    return {kRefused, input +
                          "'s version information is not whole (a value runs past its block): "
                          "a stamp would break it"};
  }
  if (pe.certificate_size != 0 && !signed_ok) {
    return {kRefused, input +
                          " is signed, and a stamp would break its signature: stamp an "
                          "unsigned launch.exe and sign the result, or give --drop-signature"};
  }
  return {};
}

StampDone Refused(const Failure& failure) { return {failure, "", {}}; }

// The stamped copy read back as a program is judged: a launcher, with the
// resources it was to have, each as it was to be.
Failure ReadBack(const std::string& copy, const std::vector<PeResource>& resources) {
  PeFile pe;
  VersionBlock version;
  std::string why;
  if (!ReadPeFile(copy, pe, why) || !IsLauncherProgram(pe, version, why)) {
    return {kFailed, "the stamped copy does not read back as a launcher: " + why};
  }
  auto key = [](const PeResource& r) {
    return std::make_tuple(r.type.text, r.type.number, r.name.text, r.name.number, r.language);
  };
  for (const PeResource& wanted : resources) {
    auto found = std::find_if(pe.resources.begin(), pe.resources.end(),
                              [&](const PeResource& r) { return key(r) == key(wanted); });
    if (found == pe.resources.end() || found->bytes != wanted.bytes) {
      return {kFailed, "the stamped copy does not read back with the resources written"};
    }
  }
  if (pe.resources.size() > resources.size()) {
    return {kFailed, "the stamped copy reads back with resources not written"};
  }
  return {};
}

// The fixed part's version as text: 1.1.0.0.
std::string Dotted(const uint16_t (&numbers)[4]) {
  // The parameter is a reference to an array of exactly four, so one of another length does not
  // compile.
  return std::to_string(numbers[0]) + "." + std::to_string(numbers[1]) + "." +
         std::to_string(numbers[2]) + "." + std::to_string(numbers[3]);
}

}  // namespace

std::string OutputFolder(const StampOptions& options) {
  std::string folder = FolderPartOf(options.output);
  return FolderMadeWhole(folder.empty() ? "." : folder);
}

StampDone StampLauncher(const StampOptions& given, FolderChange& change) {
  StampOptions options = given;
  if (Failure failure = NumberTheLanguage(options); failure.failed()) return Refused(failure);
  VersionChanges changes;
  if (Failure failure = ChangesOf(options, changes); failure.failed()) return Refused(failure);
  std::vector<IconImage> icons;
  if (Failure failure = ReadIcon(options.icon, icons); failure.failed()) return Refused(failure);
  FileRead input;
  PeFile pe;
  VersionBlock version;
  if (Failure failure = ReadLauncher(options.input, options.drop_signature, input, pe, version);
      failure.failed()) {
    return Refused(failure);
  }
  bool is_signed = pe.certificate_size != 0;
  if (!options.in_place && SameFile(options.input, options.output)) {
    return Refused({kUsageError, "OUTPUT is INPUT: give --in-place to write over it"});
  }
  FileRead output;
  bool output_there = false;
  if (Failure failure = CheckOutput(options, output, output_there); failure.failed()) {
    return Refused(failure);
  }
  const FileRead* replaced = options.in_place ? &input : output_there ? &output : nullptr;
  std::string stamped;
  std::vector<std::u16string> emptied;
  VersionBlock new_version = StampedVersion(version, changes, &emptied);
  // A product's version of words leaves the numbers as they were: said.
  std::string product_numbers;
  uint16_t file[4], product[4];
  if (!changes.product_version_text.empty() && !changes.product_numbers_given &&
      FixedVersions(new_version, file, product)) {
    product_numbers = Dotted(product);
  }
  if (!SerializeVersionInfo(new_version, stamped)) {
    return Refused({kUsageError, "the version information would be longer than the " +
                                     std::to_string(kLargestVersionBlock) +
                                     " bytes it can hold: shorten " + LongestOption(options)});
  }
  const PeResource& old_version = *FindPeResource(pe, kResourceVersion, 1);
  std::vector<PeResource> resources =
      StampedResources(pe, old_version, stamped, icons, options.language);
  std::string copy, why;
  if (!WithResources(input.bytes, pe, resources, is_signed, copy, why)) {
    return Refused({kRefused, options.input + " is not laid out as the launcher is: " + why});
  }
  if (Failure failure = ReadBack(copy, resources); failure.failed()) return Refused(failure);
  // Whatever --force writes over is kept for Undo as a launcher is.
  FileRead forced;
  FileError error;
  if (replaced == nullptr && options.force && NameIsTaken(options.output)) {
    if (!ReadWhole(options.output, kLargestLauncher, forced, error)) {
      return Refused({kFailed, "cannot read " + options.output + " to keep it for undo: " +
                                   error.words + "; nothing is written over it"});
    }
    replaced = &forced;
  }
  std::string name = LastPartOf(options.output);
  Replaced done_replaced;
  bool placed = replaced != nullptr
                    ? change.Replace(name, *replaced, copy, FolderChange::Keep::kForUndo,
                                     done_replaced, error)
                    : change.Make(name, copy, error);
  if (!placed) {
    return Refused(
        {kFailed, error.kind == FileError::kChanged
                      ? options.output + " " + error.words + ": nothing is written over it"
                  : error.kind == FileError::kTaken
                      ? options.output + " was made meanwhile: nothing is written over it"
                      : "cannot write " + options.output + ": " + error.words});
  }
  StampDone done{Failure(), WhatWasWritten(options, icons, emptied, product_numbers), {}};
  if (!EndsWithExe(FileNameOf(options.output))) {
    done.warnings.push_back(options.output +
                            " does not end in .exe: Windows does not start it as a program "
                            "(a double-click asks what to open it with); name it " +
                            FileNameOf(options.output) + ".exe");
  }
  return done;
}

Failure IconOfFile(const std::string& path, std::vector<IconImage>& images) {
  FileRead read;
  FileError error;
  if (!ReadWhole(path, kLargestIconFile, read, error)) {
    if (error.kind == FileError::kTooLarge) {
      return {kRefused,
              "is " + std::to_string(error.size) + " bytes, more than any icon: it is not read"};
    }
    return {error.kind == FileError::kNotAFile ? kRefused : kFailed,
            "cannot be read: " + error.words};
  }
  std::string why;
  if (!IconImagesOfPicture(read.bytes, images, why)) return {kRefused, "makes no icon: " + why};
  return {};
}

LauncherCarries WhatLauncherCarries(const std::string& path) {
  LauncherCarries carries;
  FileRead bytes;
  PeFile pe;
  VersionBlock version;
  Failure failure = ReadLauncher(path, true, bytes, pe, version);
  if (failure.failed()) {
    carries.failure = failure;
    return carries;
  }
  for (const VersionBlock& info : version.children) {
    if (info.key != u"StringFileInfo" || info.children.empty()) continue;
    for (const VersionBlock& string : info.children.front().children) {
      std::u16string value;
      VersionString(version, string.key, value);
      carries.strings.push_back({string.key, value});
    }
    break;
  }
  uint16_t file[4], product[4];
  if (FixedVersions(version, file, product)) {
    carries.file_version = Dotted(file);
    carries.product_version = Dotted(product);
  }
  VersionLanguage(version, carries.language);
  // The group's entries: 6 bytes of header, then 14 a size.
  for (const PeResource& resource : pe.resources) {
    if (!resource.type.text.empty() || resource.type.number != kResourceGroupIcon) continue;
    std::vector<std::string> entries;
    for (size_t at = 6; at + 14 <= resource.bytes.size(); at += 14) {
      entries.push_back(resource.bytes.substr(at, 2));
    }
    for (const std::string& size : SizesOf(entries)) carries.icon_sizes.push_back(size);
    break;
  }
  return carries;
}

std::string CarriesInWords(const std::string& path, const LauncherCarries& carries) {
  std::string words = path + " is a launcher; it carries:\n";
  for (const auto& [key, value] : carries.strings) {
    std::string name(key.begin(), key.end());
    words += "  " + name + ":" + std::string(name.size() < 17 ? 17 - name.size() : 1, ' ') +
             Utf8OfUtf16(value) + "\n";
  }
  if (!carries.file_version.empty()) {
    words += "  file version:     " + carries.file_version + " (the numbers Windows compares)\n";
    words += "  product version:  " + carries.product_version + "\n";
  }
  words += "  language:         " + LanguageInWords(carries.language) + "\n";
  words +=
      "  icon:             " +
      (carries.icon_sizes.empty() ? std::string("none")
                                  : std::to_string(carries.icon_sizes.size()) +
                                        (carries.icon_sizes.size() == 1 ? " size (" : " sizes (") +
                                        Listed(carries.icon_sizes, ", ") + ")") +
      "\n";
  return words;
}
