#include "settings_lines.h"

SettingsLines::SettingsLines(const Text& file_name) : reader_(kSettingsReadBufferSize) {
  failure_ = OpenSettingsFile(reader_, file_name);
  if (failure_.Failed()) {
    more_ = false;
    return;
  }
  if (HasByte(reader_)) {
    head_ = Text(reinterpret_cast<const char*>(reader_.buffer),
                 reader_.end < kHeadKept ? reader_.end : kHeadKept);
  }
  if (reader_.failure.Failed()) failure_ = reader_.failure;
}

bool SettingsLines::Next(SettingsLine& line) {
  if (!more_ || AtEndOfText(reader_)) {
    more_ = false;
    if (reader_.failure.Failed()) failure_ = reader_.failure;
    return false;
  }
  line = SettingsLine();
  line.number = static_cast<size_t>(reader_.lines_ended + 1);
  for (;;) {
    unsigned char byte;
    LineStep step = NextLineStep(reader_, byte);
    if (step == LineStep::kByte) {
      if (AddLineByte(line.shape, byte) && line.start.Length() < kSettingsLineKept) {
        line.start.AppendByte(static_cast<char>(byte));
      }
      continue;
    }
    if (step == LineStep::kDropped) continue;
    line.cut_by_ctrl_z = step == LineStep::kLineCut || step == LineStep::kTextCut;
    more_ = TextGoesOn(step);
    break;
  }
  if (reader_.failure.Failed()) failure_ = reader_.failure;
  // The line whose reading failed is not examined.
  return !failure_.Failed();
}

bool SettingsLines::TextAfterEnd(size_t& line) {
  if (failure_.Failed() || reader_.ctrl_z_end_line == 0) return false;
  line = static_cast<size_t>(reader_.ctrl_z_end_line);
  // Past the Ctrl-Z, byte by byte to the end of the file.
  uint64_t offset = reader_.ctrl_z_end_offset + 1;
  while (reader_.piece_start + reader_.next < offset && HasByte(reader_)) ++reader_.next;
  while (HasByte(reader_)) {
    if (!IsBlankByte(reader_.buffer[reader_.next++])) return true;
  }
  if (reader_.failure.Failed()) failure_ = reader_.failure;
  return false;
}

void SettingsLines::Close() {
  if (reader_.file == INVALID_HANDLE_VALUE) return;
  RuntimeError closed = CloseSettingsFile(reader_);
  if (!failure_.Failed()) failure_ = closed;
}
