/*
 * Reads a 32-bit or 64-bit PE file's headers, section table and resources into a PeFile, refusing
 * what points outside the bytes. ReadPeLayout needs only the start of the file and its full size;
 * the resources come afterwards, either from the whole file (ReadPeFile) or from their section
 * alone (ReadPeResourcesOfSection). Both ways run the same ResourceTree over the section that
 * ResourceSectionOf finds. The address tests rely on their order: a range is checked before it is
 * read, and a lower bound before it is subtracted.
 */
#include "pe_file.h"

#include <set>

#include "little_endian.h"

namespace {

constexpr uint16_t kMachineI386 = 0x14C;
constexpr uint16_t kFileIsDll = 0x2000;
constexpr uint16_t kMagic32 = 0x10B;
constexpr uint16_t kMagic64 = 0x20B;
constexpr uint16_t kSubsystemGui = 2;
constexpr size_t kResourceDirectory = 2;  // index among the data directories
constexpr size_t kCertificateDirectory = 4;
constexpr size_t kMostSections = 96;      // Windows loads no more
constexpr size_t kMostResources = 65536;  // far more than any program has

// The resources as the directory lays them out: three levels (type, name,
// language) of directories, each a header and its entries, then data entries.
class ResourceTree {
 public:
  ResourceTree(const LittleEndianBytes& file, const PeFile& pe, const PeSection& section,
               uint32_t root)
      : file_(file), pe_(pe), section_(section), root_(root) {}

  // Good for one call: visited_ keeps the root's offset, so a second Read would be refused.
  // Resources are appended, and those found before a failure stay in the list.
  bool Read(std::vector<PeResource>& resources, std::string& why) {
    return ReadDirectory(0, 0, PeResource(), resources, why);
  }

 private:
  // The file offset of an offset from the directory's start; false when it
  // leaves the section, or `length` bytes there would.
  bool Place(uint32_t offset, size_t length, size_t& at) const {
    // The root must lie at or after the section's start, as ResourceSectionOf ensures, or this
    // would wrap. With the section at 0x3000 and the root at 0x3010, offset 0x20 is 0x30 into the
    // section.
    uint64_t in_section = static_cast<uint64_t>(root_ - section_.virtual_address) + offset;
    if (in_section > section_.raw_size || length > section_.raw_size - in_section) return false;
    at = section_.raw_offset + static_cast<size_t>(in_section);
    return file_.Has(at, length);
  }

  // A clear top bit means the word is the number itself. A set one means the other 31 bits are an
  // offset to a name: a 2-byte length in UTF-16 units, then the units, with no terminator.
  bool ReadId(uint32_t word, PeResourceId& id) const {
    if ((word & 0x80000000u) == 0) {
      id.number = word;
      return true;
    }
    size_t at = 0;
    if (!Place(word & 0x7FFFFFFF, 2, at)) return false;
    size_t length = file_.U16(at);
    if (!Place((word & 0x7FFFFFFF) + 2, 2 * length, at)) return false;
    for (size_t i = 0; i < length; ++i) id.text += static_cast<char16_t>(file_.U16(at + 2 * i));
    return true;
  }

  bool ReadDirectory(uint32_t offset, int level, PeResource resource,
                     std::vector<PeResource>& resources, std::string& why) {
    size_t at = 0;
    // Refuses a directory reached a second time, by a loop or from two parents, so that each is
    // read once at most and a small file cannot unfold into a huge tree.
    if (!visited_.insert(offset).second) {
      why = "its resource directory leads back into itself";
      return false;
    }
    if (!Place(offset, 16, at)) {
      why = "its resource directory lies outside its section";
      return false;
    }
    // Named entries are counted apart from numbered ones but stand in the same array, 8 bytes
    // each: 1 named and 3 numbered make 32 bytes after the 16-byte header.
    size_t count = static_cast<size_t>(file_.U16(at + 12)) + file_.U16(at + 14);
    if (!Place(offset + 16, 8 * count, at)) {
      why = "its resource directory lies outside its section";
      return false;
    }
    for (size_t i = 0; i < count; ++i) {
      size_t entry = at + 8 * i;
      uint32_t id = file_.U32(entry), target = file_.U32(entry + 4);
      // A copy for each entry, so that the type and name found on the way down reach every
      // resource below without leaking into the next entry.
      PeResource here = resource;
      if (level == 2) {
        here.language = static_cast<uint16_t>(id);
      } else if (!ReadId(id, level == 0 ? here.type : here.name)) {
        why = "a resource's name lies outside its section";
        return false;
      }
      bool directory = (target & 0x80000000u) != 0;
      // Types and names (levels 0 and 1) must lead to directories, languages (level 2) to data.
      // This also keeps the recursion to three calls deep.
      if (directory != (level < 2)) {
        why = "its resource directory is not three levels deep";
        return false;
      }
      if (directory) {
        if (!ReadDirectory(target & 0x7FFFFFFF, level + 1, here, resources, why)) return false;
        continue;
      }
      if (!ReadData(target, here, why)) return false;
      if (resources.size() == kMostResources) {
        why = "it has more resources than any program";
        return false;
      }
      resources.push_back(std::move(here));
    }
    return true;
  }

  // The entry itself is found by an offset from the directory's start, but the bytes it describes
  // by an address in the loaded program, so they are looked up in the section table. For a section
  // at 0x3000 stored at 0x800, address 0x3010 is file offset 0x810.
  bool ReadData(uint32_t offset, PeResource& resource, std::string& why) const {
    size_t at = 0;
    if (!Place(offset, 16, at)) {
      why = "a resource's entry lies outside its section";
      return false;
    }
    uint32_t rva = file_.U32(at), size = file_.U32(at + 4);
    for (const PeSection& section : pe_.sections) {
      // 64-bit sums, so that an address near 4 GiB plus its size cannot wrap and seem to fit.
      uint64_t start = section.virtual_address, end = start + section.raw_size;
      if (rva >= start && static_cast<uint64_t>(rva) + size <= end) {
        size_t data = section.raw_offset + (rva - section.virtual_address);
        if (!file_.Has(data, size)) break;
        resource.bytes = file_.bytes().substr(data, size);
        return true;
      }
    }
    why = "a resource's bytes lie outside the file";
    return false;
  }

  // The tree holds references only: the view, the PeFile and the section must outlive it.
  const LittleEndianBytes& file_;
  const PeFile& pe_;
  const PeSection& section_;
  uint32_t root_;
  std::set<uint32_t> visited_;
};

// Where the headers put what follows them.
struct HeaderPlaces {
  size_t optional = 0, optional_size = 0;
  size_t directories_at = 0, directory_count = 0;
  size_t section_count = 0;
};

// The DOS, PE and optional headers, into `pe` and `places`.
bool ReadHeaders(const LittleEndianBytes& file, PeFile& pe, HeaderPlaces& places,
                 std::string& why) {
  if (!file.Has(0, 64) || file.U16(0) != 0x5A4D) {  // "MZ"
    why = "it does not begin as a Windows program does";
    return false;
  }
  size_t header = file.U32(0x3C);
  // 24 bytes: the signature (4) and the file header (20), after which the optional header starts.
  if (!file.Has(header, 24) || file.U32(header) != 0x00004550) {  // "PE\0\0"
    why = "its PE header is missing or cut short";
    return false;
  }
  pe.machine = file.U16(header + 4);
  places.section_count = file.U16(header + 6);
  places.optional_size = file.U16(header + 20);
  pe.characteristics = file.U16(header + 22);
  places.optional = header + 24;
  if (!file.Has(places.optional, places.optional_size) || places.optional_size < 2) {
    why = "its optional header is cut short";
    return false;
  }
  pe.magic = file.U16(places.optional);
  // Where the fields lie differs for 32-bit and 64-bit programs.
  places.directories_at = pe.magic == kMagic64 ? 112 : 96;
  // Must come before the directory count is read and the subtraction below, which would wrap for a
  // shorter header.
  if ((pe.magic != kMagic32 && pe.magic != kMagic64) ||
      places.optional_size < places.directories_at) {
    why = "its optional header is neither a 32-bit nor a 64-bit one";
    return false;
  }
  pe.subsystem = file.U16(places.optional + 68);
  pe.checksum_offset = places.optional + 64;
  // The count is the last field before the directories: at 92 in a 32-bit header, at 108 in a
  // 64-bit one.
  places.directory_count = file.U32(places.optional + places.directories_at - 4);
  // Dividing the room instead of multiplying the count avoids overflow: 224 bytes of 32-bit header
  // leave (224 - 96) / 8 = 16 directories.
  if (places.directory_count > (places.optional_size - places.directories_at) / 8) {
    why = "its data directories run past its optional header";
    return false;
  }
  return true;
}

// Data directory `index`: its address and size, 0 when the headers have none.
void ReadDirectory(const LittleEndianBytes& file, const HeaderPlaces& places, size_t index,
                   uint32_t& rva, uint32_t& size) {
  rva = size = 0;
  if (index >= places.directory_count) return;
  size_t at = places.optional + places.directories_at + 8 * index;
  rva = file.U32(at);
  size = file.U32(at + 4);
}

// True when `length` bytes from `at` lie within a file of `size` bytes.
bool Within(uint64_t size, uint64_t at, uint64_t length) {
  return at <= size && length <= size - at;
}

// The section table, every section within a file of `file_size` bytes.
bool ReadSections(const LittleEndianBytes& file, uint64_t file_size, const HeaderPlaces& places,
                  PeFile& pe, std::string& why) {
  if (places.section_count > kMostSections) {
    why = "it has more sections than Windows loads";
    return false;
  }
  size_t sections_at = places.optional + places.optional_size;
  if (!file.Has(sections_at, 40 * places.section_count)) {
    why = "its section table is cut short";
    return false;
  }
  for (size_t i = 0; i < places.section_count; ++i) {
    size_t at = sections_at + 40 * i;
    PeSection section;
    section.name = file.bytes().substr(at, 8);
    // Names are padded with NULs to 8 bytes. For a name of nothing but NULs the search gives npos,
    // and npos + 1 is 0, so all of it is erased.
    section.name.erase(section.name.find_last_not_of('\0') + 1);
    section.virtual_size = file.U32(at + 8);
    section.virtual_address = file.U32(at + 12);
    section.raw_size = file.U32(at + 16);
    section.raw_offset = file.U32(at + 20);
    // A section with no bytes in the file, such as one of zeroed data, may carry any offset, so it
    // is not checked.
    if (section.raw_size != 0 && !Within(file_size, section.raw_offset, section.raw_size)) {
      why = "its section " + section.name + " lies beyond the end of the file";
      return false;
    }
    pe.sections.push_back(section);
  }
  return true;
}

}  // namespace

// `head` must hold the headers and the whole section table; sections and signature are checked
// against `file_size`, as they may lie past the end of `head`.
bool ReadPeLayout(const std::string& head, uint64_t file_size, PeFile& pe, std::string& why) {
  pe = PeFile();
  LittleEndianBytes file(head);
  HeaderPlaces places;
  if (!ReadHeaders(file, pe, places, why) || !ReadSections(file, file_size, places, pe, why)) {
    return false;
  }
  uint32_t certificates = 0, certificates_size = 0;
  ReadDirectory(file, places, kCertificateDirectory, certificates, certificates_size);
  // This is where the directory's entry lies in the headers, not where the certificates are.
  pe.certificate_offset = places.optional + places.directories_at + 8 * kCertificateDirectory;
  pe.certificate_size = certificates_size;
  // Unlike the other directories, this one gives a file offset, not an address in memory, so it is
  // compared with the file's size directly.
  if (certificates_size != 0 && !Within(file_size, certificates, certificates_size)) {
    why = "its signature lies beyond the end of the file";
    return false;
  }
  uint32_t resources_size = 0;
  ReadDirectory(file, places, kResourceDirectory, pe.resource_directory, resources_size);
  if (pe.resource_directory != 0 && ResourceSectionOf(pe) == nullptr) {
    why = "its resource directory lies in no section";
    return false;
  }
  return true;
}

// Goes by the bytes stored in the file, not the size in memory, so the directory found has bytes
// to read. The pointer is into pe.sections and lasts only while that is unchanged.
const PeSection* ResourceSectionOf(const PeFile& pe) {
  for (const PeSection& section : pe.sections) {
    if (pe.resource_directory >= section.virtual_address &&
        pe.resource_directory - section.virtual_address < section.raw_size) {
      return &section;
    }
  }
  return nullptr;
}

// Needs a `pe` filled by ReadPeLayout, and exactly the section's raw bytes.
bool ReadPeResourcesOfSection(PeFile& pe, const std::string& section_bytes, std::string& why) {
  const PeSection* section = ResourceSectionOf(pe);
  if (section == nullptr || section_bytes.size() != section->raw_size) {
    why = "its resource directory lies in no section";
    return false;
  }
  // The section on its own, its bytes from the start.
  PeFile alone;
  alone.sections = {*section};
  // Only the file offset changes. The addresses stay, so the tree's sums still hold, and with no
  // other section listed, resource bytes kept elsewhere are refused.
  alone.sections[0].raw_offset = 0;
  LittleEndianBytes bytes(section_bytes);
  return ResourceTree(bytes, alone, alone.sections[0], pe.resource_directory)
      .Read(pe.resources, why);
}

bool ReadPeFile(const std::string& bytes, PeFile& pe, std::string& why) {
  if (!ReadPeLayout(bytes, bytes.size(), pe, why)) return false;
  const PeSection* section = ResourceSectionOf(pe);
  if (section == nullptr) return true;  // no resources
  // The temporary view lives until the end of this statement, so it outlasts the Read that uses
  // it.
  return ResourceTree(LittleEndianBytes(bytes), pe, *section, pe.resource_directory)
      .Read(pe.resources, why);
}

bool IsWindowsGuiProgram(const PeFile& pe, std::string& why) {
  if (pe.magic == kMagic64 || pe.machine != kMachineI386) {
    why = "it is not a 32-bit (i386) program";
  } else if ((pe.characteristics & kFileIsDll) != 0) {
    why = "it is a DLL, not a program";
  } else if (pe.subsystem != kSubsystemGui) {
    why = "it is not a program for the Windows GUI";
  } else {
    return true;
  }
  return false;
}

// A resource named by text never matches a number. Where there are several languages, the first in
// the directory's order is taken; the pointer is into pe.resources.
const PeResource* FindPeResource(const PeFile& pe, uint32_t type, uint32_t name) {
  for (const PeResource& resource : pe.resources) {
    if (resource.type.text.empty() && resource.type.number == type && resource.name.text.empty() &&
        resource.name.number == name) {
      return &resource;
    }
  }
  return nullptr;
}
