/*
 * Reads a settings file piece by piece into one buffer and moves through its lines, counting them.
 * A file is opened first; after that HasByte calls ReadPiece whenever `next` reaches `end`, and
 * each refill overwrites the bytes before it. A byte's place in the file is therefore
 * `piece_start` plus its index in the buffer. SkipPastEndOfText and PassLines share these
 * positions and leave `next` just past the last byte they took.
 */
#include "settings_reader.h"

namespace {

// A size of 0 would make ReadFile ask for nothing and get 0 bytes, which ReadPiece takes for the
// end of the file. The upper bound keeps the size within the DWORD that ReadPiece casts it to.
size_t ClampedBufferSize(size_t buffer_size) {
  if (buffer_size == 0) return 1;
  return buffer_size > 0x40000000 ? 0x40000000 : buffer_size;
}

}  // namespace

SettingsReader::SettingsReader(size_t buffer_size)
    : buffer(static_cast<unsigned char*>(AllocateOrDie(ClampedBufferSize(buffer_size)))),
      size(ClampedBufferSize(buffer_size)),
      find_line_break(IsProcessorFeaturePresent(PF_XMMI64_INSTRUCTIONS_AVAILABLE)
                          ? FindLineBreakBy16Bytes
                          : FindLineBreakByWords) {}

SettingsReader::~SettingsReader() {
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  ReleaseMemory(buffer);
}

namespace {

RuntimeError Opened(SettingsReader& reader, HANDLE file) {
  reader.file = file;
  if (file == INVALID_HANDLE_VALUE) return RuntimeError{GetLastError(), kLocationOpen};
  return RuntimeError{};
}

}  // namespace

RuntimeError OpenSettingsFile(SettingsReader& reader, const Text& file_name) {
  return Opened(reader, CreateFileA(file_name.Bytes(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

RuntimeError OpenSettingsFile(SettingsReader& reader, const WCHAR* file_name) {
  return Opened(reader, CreateFileW(file_name, GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

RuntimeError CloseSettingsFile(SettingsReader& reader) {
  HANDLE file = reader.file;
  // Forgotten before the close, so the destructor does not close the handle again, even when
  // CloseHandle fails.
  reader.file = INVALID_HANDLE_VALUE;
  if (!CloseHandle(file)) return RuntimeError{GetLastError(), kLocationClose};
  return RuntimeError{};
}

bool ReadPiece(SettingsReader& reader) {
  if (reader.at_end_of_file) return false;
  DWORD got = 0;
  if (!ReadFile(reader.file, reader.buffer, static_cast<DWORD>(reader.size), &got, nullptr)) {
    DWORD error = GetLastError();
    // A pipe whose writer has gone has simply ended.
    if (error != ERROR_BROKEN_PIPE) reader.failure = RuntimeError{error, kLocationRead};
    got = 0;
  }
  // `end` still holds the previous piece's length here, so this must come before it is
  // overwritten: with full pieces of 65536 bytes the first read adds 0, the second 65536.
  reader.piece_start += reader.end;
  reader.next = 0;
  reader.end = got;
  if (got == 0) reader.at_end_of_file = true;
  return got != 0;
}

bool SkipPastEndOfText(SettingsReader& reader) {
  while (HasByte(reader)) {
    unsigned char c = reader.buffer[reader.next++];
    if (c == kLineFeed) {
      ++reader.lines_ended;
      return true;
    }
    if (c == kEndOfText) {
      // `next` is already past the Ctrl-Z, hence the 1 taken off: `piece_start` 65536 and `next`
      // 11 give offset 65546.
      reader.ctrl_z_end_offset = reader.piece_start + reader.next - 1;
      reader.ctrl_z_end_line = reader.lines_ended + 1;
      return false;
    }
  }
  return false;
}

LineStep PassLines(SettingsReader& reader, const LineStarts* starts) {
  for (;;) {
    if (!HasByte(reader)) return LineStep::kTextEnds;
    size_t passed = 0;
    const unsigned char* at = reader.find_line_break(reader.buffer + reader.next,
                                                     reader.buffer + reader.end, starts, &passed);
    reader.lines_ended += passed;
    reader.next = static_cast<size_t>(at - reader.buffer);
    if (reader.next == reader.end) continue;  // the piece ended inside a line
    LineStep step = StepOfByte(reader, reader.buffer[reader.next++]);
    if (!TextGoesOn(step) || starts == nullptr) return step;
    // The line feed may have been the buffer's last byte, so HasByte must run before
    // `buffer[next]` is looked at.
    if (!HasByte(reader) || IsLineStart(starts, reader.buffer[reader.next])) return step;
  }
}

LineStep SkipRestOfLine(SettingsReader& reader) { return PassLines(reader, nullptr); }
