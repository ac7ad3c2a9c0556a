// The version information resource (VS_VERSIONINFO) as a tree of blocks, read
// and written back byte for byte where nothing was changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// One block: a key, a value (text or bytes) and the blocks under it.
struct VersionBlock {
  uint16_t value_length = 0;  // as stored: UTF-16 units for text, bytes otherwise
  uint16_t type = 0;          // 1: the value is text
  std::u16string key;
  std::string value;  // the value's bytes as stored
  std::vector<VersionBlock> children;
  /// The value was longer than its block: only what the block holds was read.
  bool cut = false;
};

/// Reads a VS_VERSIONINFO resource; false when it is not one.
bool ParseVersionInfo(const std::string& bytes, VersionBlock& root);

/// True when every block of the tree was read whole: none was `cut`.
bool IsReadWhole(const VersionBlock& root);

/// The most bytes one block, the whole resource among them, can hold: its
/// length is a 16-bit number.
constexpr size_t kLargestVersionBlock = 0xFFFF;

/// Writes the tree back as a resource, into `bytes`; false when a block
/// would be longer than kLargestVersionBlock, or a value than its 16-bit
/// length can say.
bool SerializeVersionInfo(const VersionBlock& root, std::string& bytes);

/// The text value of `key` in the first string table; false when there is none.
bool VersionString(const VersionBlock& root, const std::u16string& key, std::u16string& value);

/// Sets the text value of `key` in every string table, adding it to each that
/// lacks it, as text even where it was stored as bytes. False when the
/// resource has no string table.
bool SetVersionString(VersionBlock& root, const std::u16string& key, const std::u16string& value);

/// Sets FILEVERSION and PRODUCTVERSION of the fixed part to `numbers` (four of
/// them). False when the fixed part is missing.
bool SetFixedVersion(VersionBlock& root, const uint16_t (&numbers)[4]);

/// Sets PRODUCTVERSION alone. False when the fixed part is missing.
bool SetFixedProductVersion(VersionBlock& root, const uint16_t (&numbers)[4]);

/// The fixed part's file and product versions, each four numbers as written
/// (1.2.3.4 is {1, 2, 3, 4}). False when the fixed part is missing.
bool FixedVersions(const VersionBlock& root, uint16_t (&file)[4], uint16_t (&product)[4]);

/// The language of the first string table, from its key ("040904B0":
/// 0x0409). False when there is no such table.
bool VersionLanguage(const VersionBlock& root, uint16_t& language);

/// Makes `language` the language of every string table (its key's first
/// four digits) and of every pair of the Translation value, each keeping
/// its code page: the language Explorer shows the names in.
void SetVersionLanguage(VersionBlock& root, uint16_t language);

/// Reads "1.2.3.4" (one to four numbers up to 65535, of five digits at most;
/// missing ones are 0).
bool ParseVersionNumbers(const std::string& text, uint16_t (&numbers)[4]);
