#include "version_info.h"

#include <utility>

#include "little_endian.h"

namespace {

// The first four bytes of the fixed part, stored as BD 04 EF FE; the version numbers are neither
// read nor written unless they are there.
constexpr uint32_t kFixedSignature = 0xFEEF04BD;
constexpr size_t kFixedSize = 52;  // VS_FIXEDFILEINFO

// Rounds up to a multiple of 4: 5 becomes 8, 8 stays 8. The parser counts from the resource's
// start and the writer from the block's; these agree because blocks themselves start on multiples
// of 4.
size_t Aligned(size_t at) { return (at + 3) & ~static_cast<size_t>(3); }

// No version information nests deeper (root, tables, their strings).
constexpr int kDeepest = 8;

// Reads the block at `at`, which ends by `end`, `depth` blocks down.
bool ParseBlock(const std::string& bytes, size_t at, size_t end, VersionBlock& block,
                size_t& length, int depth) {
  // The header is three 16-bit numbers, so 6 bytes must be there before they are read. The depth
  // limit bounds the recursion on hostile or broken nesting.
  if (at + 6 > end || depth > kDeepest) return false;
  LittleEndianBytes in(bytes);
  length = in.U16(at);
  block.value_length = in.U16(at + 2);
  block.type = in.U16(at + 4);
  // A block shorter than its own header is refused; a length of 0 would also keep the loop over
  // the children below on the same spot for ever.
  if (length < 6 || at + length > end) return false;
  size_t block_end = at + length;
  size_t key_at = at + 6;
  for (;; key_at += 2) {
    // The key's closing zero must lie inside the block, so a key without one is refused.
    if (key_at + 2 > block_end) return false;
    char16_t unit = in.U16(key_at);
    if (unit == 0) break;
    block.key += unit;
  }
  // For "CompanyName" the closing zero is at 28 from the block's start, the key ends at 30 and the
  // value begins at 32.
  size_t value_at = Aligned(key_at + 2);
  size_t value_size =
      block.type == 1 ? 2 * static_cast<size_t>(block.value_length) : block.value_length;
  if (value_at + value_size > block_end) {
    // Some writers count the text's units loosely: take what the block holds.
    if (block.type != 1 || value_at > block_end) return false;
    // Taking the rest of the block leaves no bytes for children, so the loop below does not run.
    value_size = block_end - value_at;
    block.cut = true;
  }
  block.value = bytes.substr(value_at, value_size);
  // Each child is bounded by this block's end, not the resource's, so none can reach into a
  // sibling of its parent. One bad child, or stray bytes too few for a header, refuses the whole
  // tree.
  for (size_t child_at = Aligned(value_at + value_size); child_at < block_end;) {
    VersionBlock child;
    size_t child_length = 0;
    if (!ParseBlock(bytes, child_at, block_end, child, child_length, depth + 1)) return false;
    block.children.push_back(std::move(child));
    child_at = Aligned(child_at + child_length);
  }
  return true;
}

// Writes a block; false when it is longer than its 16-bit length can say.
bool SerializeBlock(const VersionBlock& block, std::string& out) {
  // Both the padding and the length are measured from here, as `out` already holds the blocks
  // before this one.
  size_t start = out.size();
  AppendLittleEndian(out, 0, 2);  // the length, set below
  AppendLittleEndian(out, block.value_length, 2);
  AppendLittleEndian(out, block.type, 2);
  for (char16_t unit : block.key) AppendLittleEndian(out, unit, 2);
  AppendLittleEndian(out, 0, 2);
  out.resize(start + Aligned(out.size() - start), '\0');
  out += block.value;
  for (const VersionBlock& child : block.children) {
    // Padding comes before a child and not after the last one, so it never counts in the length of
    // the child it follows.
    out.resize(start + Aligned(out.size() - start), '\0');
    if (!SerializeBlock(child, out)) return false;
  }
  // Checked before the cast below, which would otherwise wrap. On failure `out` is left with what
  // was written so far.
  if (out.size() - start > kLargestVersionBlock) return false;
  PutLittleEndian(out, start, static_cast<uint16_t>(out.size() - start), 2);
  return true;
}

// Adds the closing zero, so "ACME" becomes 10 bytes.
std::string Utf16Bytes(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) AppendLittleEndian(bytes, unit, 2);
  AppendLittleEndian(bytes, 0, 2);
  return bytes;
}

// Ends at the first zero unit or at the value's end, so a missing closing zero does no harm; an
// odd last byte is ignored.
std::u16string TextOfValue(const std::string& value) {
  std::u16string text;
  for (size_t at = 0; at + 1 < value.size(); at += 2) {
    char16_t unit = LittleEndianBytes(value).U16(at);
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

}  // namespace

// The key is compared only after the whole tree has parsed, and `root` may be partly filled on
// failure. Bytes after the root block are ignored.
bool ParseVersionInfo(const std::string& bytes, VersionBlock& root) {
  root = VersionBlock();
  size_t length = 0;
  if (!ParseBlock(bytes, 0, bytes.size(), root, length, 0)) return false;
  return root.key == u"VS_VERSION_INFO";
}

bool IsReadWhole(const VersionBlock& root) {
  if (root.cut) return false;
  for (const VersionBlock& child : root.children) {
    if (!IsReadWhole(child)) return false;
  }
  return true;
}

bool SerializeVersionInfo(const VersionBlock& root, std::string& bytes) {
  bytes.clear();
  return SerializeBlock(root, bytes);
}

// Gives the first match in stored order, going on to later tables when one lacks the key. `value`
// is left alone when nothing matches.
bool VersionString(const VersionBlock& root, const std::u16string& key, std::u16string& value) {
  for (const VersionBlock& info : root.children) {
    if (info.key != u"StringFileInfo") continue;
    for (const VersionBlock& table : info.children) {
      for (const VersionBlock& string : table.children) {
        if (string.key == key) {
          value = TextOfValue(string.value);
          return true;
        }
      }
    }
  }
  return false;
}

namespace {

// `block`'s value becomes `value`, as text even where it was bytes. (A value
// too long for its 16-bit length makes a block too long to write.)
void SetText(VersionBlock& block, const std::u16string& value) {
  block.type = 1;
  block.value = Utf16Bytes(value);
  // The count includes the closing zero: 7 for "launch". The cap keeps 65,536 units from being
  // stored as 0.
  block.value_length = static_cast<uint16_t>(value.size() + 1 > 0xFFFF ? 0xFFFF : value.size() + 1);
}

}  // namespace

bool SetVersionString(VersionBlock& root, const std::u16string& key, const std::u16string& value) {
  bool any_table = false;
  for (VersionBlock& info : root.children) {
    if (info.key != u"StringFileInfo") continue;
    for (VersionBlock& table : info.children) {
      any_table = true;
      // Every block of the key, where a table has it more than once: a
      // reader may take any of them.
      bool found = false;
      for (VersionBlock& string : table.children) {
        if (string.key != key) continue;
        SetText(string, value);
        found = true;
      }
      if (!found) {
        // Added only after the loop over the children has ended, since growing the vector would
        // invalidate its iterators.
        table.children.push_back(VersionBlock());
        table.children.back().key = key;
        SetText(table.children.back(), value);
      }
    }
  }
  return any_table;
}

namespace {

// The fixed part's version at `field` (8: the file's, 16: the product's).
bool PutFixedVersion(VersionBlock& root, size_t field, const uint16_t (&numbers)[4]) {
  // The size and signature checks come before any write, so the fields up to byte 24 exist.
  if (root.value.size() < kFixedSize) return false;
  if (LittleEndianBytes(root.value).U32(0) != kFixedSignature) return false;
  PutLittleEndian(root.value, field, numbers[1], 2);
  PutLittleEndian(root.value, field + 2, numbers[0], 2);
  PutLittleEndian(root.value, field + 4, numbers[3], 2);
  PutLittleEndian(root.value, field + 6, numbers[2], 2);
  return true;
}

// The hexadecimal digits of `value`, four of them, capitals.
std::u16string Hex4(uint16_t value) {
  static const char16_t kDigits[] = u"0123456789ABCDEF";
  std::u16string text;
  for (int shift = 12; shift >= 0; shift -= 4) text += kDigits[value >> shift & 0xF];
  return text;
}

}  // namespace

bool SetFixedVersion(VersionBlock& root, const uint16_t (&numbers)[4]) {
  // dwFileVersionMS, LS at 8, dwProductVersionMS, LS at 16.
  return PutFixedVersion(root, 8, numbers) && PutFixedVersion(root, 16, numbers);
}

bool SetFixedProductVersion(VersionBlock& root, const uint16_t (&numbers)[4]) {
  return PutFixedVersion(root, 16, numbers);
}

bool FixedVersions(const VersionBlock& root, uint16_t (&file)[4], uint16_t (&product)[4]) {
  if (root.value.size() < kFixedSize) return false;
  LittleEndianBytes fixed(root.value);
  if (fixed.U32(0) != kFixedSignature) return false;
  // The arrays become pointers here, so the numbers go straight to the caller's arrays, undoing
  // the swap made by PutFixedVersion.
  for (auto [field, numbers] : {std::pair<size_t, uint16_t*>{8, file}, {16, product}}) {
    numbers[0] = fixed.U16(field + 2);
    numbers[1] = fixed.U16(field);
    numbers[2] = fixed.U16(field + 6);
    numbers[3] = fixed.U16(field + 4);
  }
  return true;
}

bool VersionLanguage(const VersionBlock& root, uint16_t& language) {
  for (const VersionBlock& info : root.children) {
    if (info.key != u"StringFileInfo") continue;
    for (const VersionBlock& table : info.children) {
      // The first table with an eight-character key decides: a wrong digit in it ends the search
      // with false.
      if (table.key.size() != 8) continue;
      language = 0;
      for (size_t i = 0; i < 4; ++i) {
        char16_t c = table.key[i];
        int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                    : c >= u'A' && c <= u'F' ? c - u'A' + 10
                    : c >= u'a' && c <= u'f' ? c - u'a' + 10
                                             : -1;
        if (digit < 0) return false;
        // Each digit moves the earlier ones up four bits: "0409" goes 0, 4, 0x40, 0x409.
        language = static_cast<uint16_t>(language << 4 | digit);
      }
      return true;
    }
  }
  return false;
}

void SetVersionLanguage(VersionBlock& root, uint16_t language) {
  for (VersionBlock& info : root.children) {
    if (info.key == u"StringFileInfo") {
      for (VersionBlock& table : info.children) {
        // With 0x0407, "040904B0" becomes "040704B0"; the key keeps its length, so the block does
        // too.
        if (table.key.size() == 8) table.key = Hex4(language) + table.key.substr(4);
      }
    } else if (info.key == u"VarFileInfo") {
      for (VersionBlock& var : info.children) {
        if (var.key != u"Translation") continue;
        // Pairs of a language and a code page: each pair's language.
        for (size_t at = 0; at + 4 <= var.value.size(); at += 4) {
          PutLittleEndian(var.value, at, language, 2);
        }
      }
    }
  }
}

bool ParseVersionNumbers(const std::string& text, uint16_t (&numbers)[4]) {
  size_t count = 0;
  unsigned long number = 0;
  size_t digits = 0;
  // Runs one step past the last character, so that the end of the text closes a number just as a
  // dot does.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '.') {
      // No digits refuses "", "1..2" and "1.2."; the count refuses a fifth number before it is
      // written past the array.
      if (digits == 0 || count == 4) return false;
      numbers[count++] = static_cast<uint16_t>(number);
      number = 0;
      digits = 0;
    } else if (text[i] >= '0' && text[i] <= '9') {
      number = number * 10 + static_cast<unsigned long>(text[i] - '0');
      // No more digits than 65535 has: the text is stored as typed.
      if (number > 65535 || ++digits > 5) return false;
    } else {
      return false;
    }
  }
  for (size_t i = count; i < 4; ++i) numbers[i] = 0;
  return true;
}
