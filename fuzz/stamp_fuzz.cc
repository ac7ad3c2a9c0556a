// Fuzzing of what launch-stamp does to the files it is given. The first byte
// says which:
//   0 (even): a version information resource. Read, stamped with every name
//     and a version, written, and read again: what the stamp writes must read
//     back whole, with every field it set; what it cannot write whole it
//     must refuse. A resource written back unchanged reads as it was.
//   1 (odd): an .ico file. Read: no more images than the limit, each within
//     the file, and memory no more than what the file holds, whatever its
//     entries claim.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "icon_file.h"
#include "memory.h"
#include "stamp_resources.h"
#include "version_info.h"

namespace {

void Require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "stamp_fuzz: %s\n", what);
  std::abort();
}

// FILEVERSION's four numbers as the fixed part stores them; false when it has
// none.
bool FixedFileVersion(const VersionBlock& root, uint16_t (&numbers)[4]) {
  if (root.value.size() < 52) return false;
  uint32_t signature;
  std::memcpy(&signature, root.value.data(), 4);
  if (signature != 0xFEEF04BD) return false;
  uint16_t words[4];
  std::memcpy(words, root.value.data() + 8, 8);
  numbers[0] = words[1];
  numbers[1] = words[0];
  numbers[2] = words[3];
  numbers[3] = words[2];
  return true;
}

void StampVersion(const std::string& bytes) {
  VersionBlock version;
  // What the stamp refuses to write on: no resource, or one not read whole.
  if (!ParseVersionInfo(bytes, version) || !IsReadWhole(version)) return;
  std::u16string internal_name;
  if (!VersionString(version, u"InternalName", internal_name)) return;

  std::string unchanged, again;
  if (SerializeVersionInfo(version, unchanged)) {
    VersionBlock reread;
    Require(ParseVersionInfo(unchanged, reread) && IsReadWhole(reread),
            "a resource written back unchanged does not read whole");
    Require(SerializeVersionInfo(reread, again) && again == unchanged,
            "a resource written back unchanged reads as another");
  }

  VersionChanges changes;
  changes.strings = {{u"CompanyName", u"Example \"Discs\" Ltd"},
                     {u"ProductName", u"\u0414\u0438\u0441\u043a"},
                     {u"FileDescription", u"P\u0142yta \U0001F3B5 photos"},
                     {u"LegalCopyright", std::u16string(300, u'c')}};
  changes.version_text = u"3.1.4.15";
  uint16_t numbers[4] = {3, 1, 4, 15};
  std::memcpy(changes.numbers, numbers, sizeof numbers);
  bool had_fixed = FixedFileVersion(version, numbers);
  std::string stamped;
  if (!SerializeVersionInfo(StampedVersion(version, changes), stamped)) {
    return;  // refused: the block would pass its 64 KiB
  }
  Require(stamped.size() <= kLargestVersionBlock, "a stamped resource passes 64 KiB");
  VersionBlock result;
  Require(ParseVersionInfo(stamped, result), "a stamped resource does not read");
  Require(IsReadWhole(result), "a stamped resource does not read whole");
  for (const auto& [key, text] : changes.strings) {
    std::u16string value;
    Require(VersionString(result, key, value) && value == text,
            "a stamped name does not read back as set");
  }
  std::u16string value;
  Require(VersionString(result, u"FileVersion", value) && value == changes.version_text,
          "the stamped FileVersion does not read back");
  Require(VersionString(result, u"InternalName", value) && value == internal_name,
          "the InternalName changed");
  if (had_fixed) {
    Require(FixedFileVersion(result, numbers) && numbers[0] == 3 && numbers[1] == 1 &&
                numbers[2] == 4 && numbers[3] == 15,
            "the fixed version does not read back as set");
  }
}

void ReadIcon(const std::string& bytes) {
  std::vector<IconImage> images;
  std::string error;
  if (!ParseIconFile(bytes, images, error)) {
    Require(!error.empty(), "an icon refused without a reason");
    return;
  }
  Require(!images.empty() && images.size() <= 64, "an icon of too many or no images");
  for (const IconImage& image : images) {
    Require(image.entry.size() == 12 && image.bytes.size() <= bytes.size(),
            "an image larger than the file");
  }
}

}  // namespace

// Memory running out on inputs this small is a finding.
void MemoryRanOut() {
  std::fputs("stamp_fuzz: memory ran out\n", stderr);
  std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] % 2 == 0) {
    StampVersion(bytes);
  } else {
    ReadIcon(bytes);
  }
  return 0;
}
