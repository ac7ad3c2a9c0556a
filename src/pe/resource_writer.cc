#include "resource_writer.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "little_endian.h"

namespace {

constexpr size_t kCertificateDirectory = 4;
constexpr size_t kRelocationDirectory = 5;
constexpr uint32_t kDiscardable = 0x02000000;
constexpr uint32_t kInitializedData = 0x00000040;

// Where the headers keep what the writer changes.
struct Places {
  size_t optional = 0;     // the optional header
  size_t sections = 0;     // the section table
  size_t directories = 0;  // the data directories
  size_t directory_count = 0;
  uint32_t file_alignment = 0, section_alignment = 0;
};

bool ReadPlaces(const std::string& program, const PeFile& pe, Places& places, std::string& why) {
  LittleEndianBytes file(program);
  size_t header = file.U32(0x3C);
  places.optional = header + 24;
  places.sections = places.optional + file.U16(header + 20);
  places.directories = places.optional + 96;
  places.directory_count = file.U32(places.optional + 92);
  places.section_alignment = file.U32(places.optional + 32);
  places.file_alignment = file.U32(places.optional + 36);
  auto power_of_two = [](uint32_t n) { return n != 0 && (n & (n - 1)) == 0; };
  if (pe.magic != 0x10B || !power_of_two(places.file_alignment) ||
      !power_of_two(places.section_alignment) || places.directory_count <= kRelocationDirectory) {
    why = "it is not laid out as a 32-bit launcher is";
    return false;
  }
  return true;
}

uint32_t Aligned(uint32_t value, uint32_t alignment) {
  return (value + alignment - 1) & ~(alignment - 1);
}

// An id as the directory orders them: names first, by their letters, then
// numbers.
bool IdBefore(const PeResourceId& a, const PeResourceId& b) {
  bool a_named = !a.text.empty(), b_named = !b.text.empty();
  if (a_named != b_named) return a_named;
  return a_named ? a.text < b.text : a.number < b.number;
}

struct IdOrder {
  bool operator()(const PeResourceId& a, const PeResourceId& b) const { return IdBefore(a, b); }
};

// The resources as three levels: type, name, language, each in order.
using Languages = std::map<uint16_t, const std::string*>;
using Names = std::map<PeResourceId, Languages, IdOrder>;
using Types = std::map<PeResourceId, Names, IdOrder>;

// Where the parts of the section begin: every directory from its start,
// then every data entry, then the names, then the bytes.
struct SectionParts {
  uint32_t entries_at, names_at, data_at;
};

SectionParts PartsOf(const Types& types) {
  size_t directories = 16 + 8 * types.size();
  size_t entries = 0, names = 0;
  auto name_size = [](const PeResourceId& id) {
    return id.text.empty() ? 0 : 2 + 2 * id.text.size();
  };
  for (const auto& [type, of_type] : types) {
    names += name_size(type);
    directories += 16 + 8 * of_type.size();
    for (const auto& [name, languages] : of_type) {
      names += name_size(name);
      directories += 16 + 8 * languages.size();
      entries += languages.size();
    }
  }
  SectionParts parts;
  parts.entries_at = static_cast<uint32_t>(directories);
  parts.names_at = parts.entries_at + static_cast<uint32_t>(16 * entries);
  parts.data_at = Aligned(parts.names_at + static_cast<uint32_t>(names), 8);
  return parts;
}

// The section's bytes for the resources `types`, at address `address`.
std::string ResourceSection(const Types& types, uint32_t address) {
  SectionParts parts = PartsOf(types);
  std::string section(parts.data_at, '\0');
  uint32_t entries_at = parts.entries_at, names_at = parts.names_at;

  uint32_t next_directory = 0, next_entry = entries_at, next_name = names_at;
  auto directory = [&section, &next_directory](size_t named, size_t numbered) {
    uint32_t at = next_directory;
    PutLittleEndian(section, at + 12, static_cast<uint32_t>(named), 2);
    PutLittleEndian(section, at + 14, static_cast<uint32_t>(numbered), 2);
    next_directory += static_cast<uint32_t>(16 + 8 * (named + numbered));
    return at;
  };
  auto id_word = [&section, &next_name](const PeResourceId& id) {
    if (id.text.empty()) return id.number;
    uint32_t at = next_name;
    PutLittleEndian(section, at, static_cast<uint32_t>(id.text.size()), 2);
    for (size_t i = 0; i < id.text.size(); ++i) {
      PutLittleEndian(section, at + 2 + 2 * i, id.text[i], 2);
    }
    next_name += static_cast<uint32_t>(2 + 2 * id.text.size());
    return at | 0x80000000u;
  };
  auto named_count = [](const auto& level) {
    return static_cast<size_t>(std::count_if(
        level.begin(), level.end(), [](const auto& each) { return !each.first.text.empty(); }));
  };
  // Breadth first: the root, the types' directories, the names'.
  uint32_t root = directory(named_count(types), types.size() - named_count(types));
  std::vector<std::pair<uint32_t, const Names*>> type_directories;
  size_t slot = 0;
  for (const auto& [type, of_type] : types) {
    uint32_t at = directory(named_count(of_type), of_type.size() - named_count(of_type));
    PutLittleEndian(section, root + 16 + 8 * slot, id_word(type), 4);
    PutLittleEndian(section, root + 20 + 8 * slot, at | 0x80000000u, 4);
    type_directories.push_back({at, &of_type});
    ++slot;
  }
  std::vector<std::pair<uint32_t, const Languages*>> name_directories;
  for (const auto& [at_type, of_type] : type_directories) {
    slot = 0;
    for (const auto& [name, languages] : *of_type) {
      uint32_t at = directory(0, languages.size());
      PutLittleEndian(section, at_type + 16 + 8 * slot, id_word(name), 4);
      PutLittleEndian(section, at_type + 20 + 8 * slot, at | 0x80000000u, 4);
      name_directories.push_back({at, &languages});
      ++slot;
    }
  }
  for (const auto& [at_name, languages] : name_directories) {
    slot = 0;
    for (const auto& [language, bytes] : *languages) {
      PutLittleEndian(section, at_name + 16 + 8 * slot, language, 4);
      PutLittleEndian(section, at_name + 20 + 8 * slot, next_entry, 4);
      PutLittleEndian(section, next_entry, address + static_cast<uint32_t>(section.size()), 4);
      PutLittleEndian(section, next_entry + 4, static_cast<uint32_t>(bytes->size()), 4);
      section += *bytes;
      section.resize(Aligned(static_cast<uint32_t>(section.size()), 8), '\0');
      next_entry += 16;
      ++slot;
    }
  }
  return section;
}

}  // namespace

uint32_t PeChecksum(const std::string& bytes, size_t checksum_offset) {
  uint64_t sum = 0;
  for (size_t at = 0; at < bytes.size(); at += 2) {
    uint32_t word = static_cast<unsigned char>(bytes[at]);
    if (at + 1 < bytes.size())
      word |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    if (at >= checksum_offset && at < checksum_offset + 4) word = 0;
    sum += word;
    sum = (sum & 0xFFFF) + (sum >> 16);
  }
  sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<uint32_t>(sum + bytes.size());
}

namespace {

// Whether the resources of `pe` (its section `index`) may be laid anew: the
// sections after them are discardable, and nothing refers into them in place
// but the relocations, which move with them; nothing follows the sections
// but a signature that is to be dropped. `end` is where the sections end.
bool MayLayAnew(const std::string& program, const PeFile& pe, const Places& places, size_t index,
                bool drop_signature, uint64_t& end, std::string& why) {
  const PeSection& old = pe.sections[index];
  LittleEndianBytes file(program);
  // What follows the resources moves: only what nothing refers to in place.
  for (size_t i = index + 1; i < pe.sections.size(); ++i) {
    const PeSection& after = pe.sections[i];
    uint32_t flags = file.U32(places.sections + 40 * i + 36);
    if ((flags & kDiscardable) == 0 || after.raw_offset < old.raw_offset + old.raw_size) {
      why = "its section " + after.name + " after its resources would have to move";
      return false;
    }
    for (size_t d = 0; d < places.directory_count && d < 16; ++d) {
      uint32_t rva = file.U32(places.directories + 8 * d);
      if (d == kCertificateDirectory || rva == 0 || d == kRelocationDirectory) continue;
      if (rva >= after.virtual_address && rva - after.virtual_address < after.virtual_size) {
        why = "its section " + after.name + " after its resources would have to move";
        return false;
      }
    }
  }
  // Where the sections end in the file, and what lies after them.
  end = 0;
  for (const PeSection& section : pe.sections) {
    if (section.raw_size != 0)
      end = std::max<uint64_t>(end, uint64_t{section.raw_offset} + section.raw_size);
  }
  uint32_t certificate = file.U32(places.directories + 8 * kCertificateDirectory);
  if (pe.certificate_size != 0 && !drop_signature) {
    why = "it is signed, and its signature is not to be dropped";
    return false;
  }
  uint64_t after_sections = program.size() - end;
  bool only_signature = pe.certificate_size != 0 && certificate >= end &&
                        uint64_t{certificate} + pe.certificate_size == program.size() &&
                        std::all_of(program.begin() + static_cast<std::ptrdiff_t>(end),
                                    program.begin() + certificate, [](char c) { return c == 0; });
  if (after_sections != 0 && !only_signature) {
    why = "it carries bytes after its sections";
    return false;
  }
  return true;
}

}  // namespace

bool WithResources(const std::string& program, const PeFile& pe,
                   const std::vector<PeResource>& resources, bool drop_signature,
                   std::string& written, std::string& why) {
  Places places;
  if (!ReadPlaces(program, pe, places, why)) return false;
  const PeSection* found = ResourceSectionOf(pe);
  if (found == nullptr || found->virtual_address != pe.resource_directory) {
    why = "its resources are not a section of their own";
    return false;
  }
  size_t index = static_cast<size_t>(found - pe.sections.data());
  const PeSection& old = *found;
  uint64_t end = 0;
  if (!MayLayAnew(program, pe, places, index, drop_signature, end, why)) return false;
  LittleEndianBytes file(program);
  uint32_t relocations = file.U32(places.directories + 8 * kRelocationDirectory);

  Types types;
  for (const PeResource& resource : resources) {
    types[resource.type][resource.name][resource.language] = &resource.bytes;
  }
  std::string section = ResourceSection(types, old.virtual_address);
  uint32_t size = static_cast<uint32_t>(section.size());
  uint32_t raw_size = Aligned(size, places.file_alignment);
  section.resize(raw_size, '\0');
  int64_t raw_moved = int64_t{raw_size} - old.raw_size;
  uint32_t next_address = Aligned(old.virtual_address + size, places.section_alignment);
  int64_t moved = index + 1 < pe.sections.size()
                      ? int64_t{next_address} - pe.sections[index + 1].virtual_address
                      : 0;

  written = program.substr(0, old.raw_offset) + section +
            program.substr(old.raw_offset + old.raw_size, end - (old.raw_offset + old.raw_size));
  size_t at = places.sections + 40 * index;
  PutLittleEndian(written, at + 8, size, 4);
  PutLittleEndian(written, at + 16, raw_size, 4);
  uint32_t image_end = old.virtual_address + size;
  for (size_t i = index + 1; i < pe.sections.size(); ++i) {
    const PeSection& after = pe.sections[i];
    size_t entry = places.sections + 40 * i;
    PutLittleEndian(written, entry + 12, static_cast<uint32_t>(after.virtual_address + moved), 4);
    if (after.raw_size != 0) {
      PutLittleEndian(written, entry + 20, static_cast<uint32_t>(after.raw_offset + raw_moved), 4);
    }
    image_end = static_cast<uint32_t>(after.virtual_address + moved + after.virtual_size);
  }
  for (size_t i = 0; i < index; ++i) {
    image_end = std::max(image_end, pe.sections[i].virtual_address + pe.sections[i].virtual_size);
  }
  if (relocations != 0 && relocations > old.virtual_address) {
    PutLittleEndian(written, places.directories + 8 * kRelocationDirectory,
                    static_cast<uint32_t>(relocations + moved), 4);
  }
  PutLittleEndian(written, places.directories + 8 * 2 + 4, size, 4);
  PutLittleEndian(written, places.optional + 56, Aligned(image_end, places.section_alignment), 4);
  uint32_t flags = file.U32(at + 36);
  if ((flags & kInitializedData) != 0) {
    uint32_t data = file.U32(places.optional + 8);
    PutLittleEndian(written, places.optional + 8, static_cast<uint32_t>(data + raw_moved), 4);
  }
  if (pe.certificate_size != 0) {
    PutLittleEndian(written, places.directories + 8 * kCertificateDirectory, 0, 4);
    PutLittleEndian(written, places.directories + 8 * kCertificateDirectory + 4, 0, 4);
  }
  PutLittleEndian(written, pe.checksum_offset, PeChecksum(written, pe.checksum_offset), 4);
  return true;
}
