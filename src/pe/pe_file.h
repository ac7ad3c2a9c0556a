// A Windows program (a PE file) read from its bytes: its headers, its
// sections and its resources. Every offset, size and count that the file
// gives is compared with the bytes there are before it is used, so that a cut
// or damaged file is refused with a reason, never read past its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// One section of the program.
struct PeSection {
  std::string name;
  uint32_t virtual_address = 0;
  uint32_t virtual_size = 0;
  uint32_t raw_offset = 0;  // where its bytes are in the file
  uint32_t raw_size = 0;
};

/// A resource's type or name: a number, or a string when `text` is not empty.
struct PeResourceId {
  uint32_t number = 0;
  std::u16string text;
  bool operator==(const PeResourceId& other) const {
    return number == other.number && text == other.text;
  }
};

/// One resource: its type, name and language, and its bytes.
struct PeResource {
  PeResourceId type;
  PeResourceId name;
  uint16_t language = 0;
  std::string bytes;
};

constexpr uint32_t kResourceIcon = 3;        // RT_ICON
constexpr uint32_t kResourceGroupIcon = 14;  // RT_GROUP_ICON
constexpr uint32_t kResourceVersion = 16;    // RT_VERSION
constexpr uint32_t kResourceManifest = 24;   // RT_MANIFEST

/// What is known of a program once it has been read.
struct PeFile {
  uint16_t machine = 0;             // 0x14C: i386
  uint16_t characteristics = 0;     // of the file header: 0x2000 is a DLL
  uint16_t magic = 0;               // 0x10B: a 32-bit program, 0x20B: a 64-bit one
  uint16_t subsystem = 0;           // 2: the Windows GUI, 3: a console
  size_t checksum_offset = 0;       // where the header's CheckSum is in the file
  size_t certificate_offset = 0;    // the certificate table's entry, for a signature
  uint32_t certificate_size = 0;    // its size; 0: no signature
  uint32_t resource_directory = 0;  // its address in memory; 0: no resources
  std::vector<PeSection> sections;
  std::vector<PeResource> resources;
};

/// Reads the program in `bytes`; false, with the reason in `why`, when it is
/// not a whole PE file: its headers cut or out of place, a section beyond the
/// file's end, a resource directory outside its section, one that leads back
/// into itself or deeper than three levels, or a resource beyond the file.
bool ReadPeFile(const std::string& bytes, PeFile& pe, std::string& why);

/// Reads what the headers of a program of `file_size` bytes say, from its
/// first bytes `head` (which hold its headers and section table), checking
/// the sections against the size: all but its resources.
bool ReadPeLayout(const std::string& head, uint64_t file_size, PeFile& pe, std::string& why);

/// The section that holds the resource directory; null when there is none.
const PeSection* ResourceSectionOf(const PeFile& pe);

/// Reads the resources of `pe` (read by ReadPeLayout) from `section_bytes`,
/// the bytes of its resource section (ResourceSectionOf) alone: what lies
/// in that section, as all of a launcher's resources do.
bool ReadPeResourcesOfSection(PeFile& pe, const std::string& section_bytes, std::string& why);

/// True for a 32-bit (i386) program for the Windows GUI, not a DLL; else
/// false, with what it is instead in `why`.
bool IsWindowsGuiProgram(const PeFile& pe, std::string& why);

/// The first resource of `type` named by the number `name`; null when there is none.
const PeResource* FindPeResource(const PeFile& pe, uint32_t type, uint32_t name);
