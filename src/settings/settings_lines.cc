#include "settings_lines.h"

#include <utility>

SettingsLines::SettingsLines(const Text& file_name, const Text& section, const Text& key,
                             size_t value_kept, size_t buffer_size)
    : reader_(buffer_size), wanted_(section, key), value_kept_(value_kept) {
  Start(OpenSettingsFile(reader_, file_name));
}

SettingsLines::SettingsLines(const WCHAR* file_name, const Text& section, const Text& key,
                             size_t value_kept, size_t buffer_size)
    : reader_(buffer_size), wanted_(section, key), value_kept_(value_kept) {
  Start(OpenSettingsFile(reader_, file_name));
}

void SettingsLines::Start(const RuntimeError& opened) {
  failure_ = opened;
  if (failure_.Failed()) {
    more_ = false;
    lookup_done_ = true;
    lookup_.failure = failure_;
    return;
  }
  if (HasByte(reader_)) {
    head_ = Text(reinterpret_cast<const char*>(reader_.buffer),
                 reader_.end < kHeadKept ? reader_.end : kHeadKept);
  }
  if (reader_.failure.Failed()) Fail(reader_.failure);
}

void SettingsLines::Fail(const RuntimeError& failure) {
  if (!failure_.Failed()) failure_ = failure;
  if (!lookup_done_) {
    lookup_.failure = failure;
    lookup_done_ = true;
  }
}

void SettingsLines::TakeByte(SettingsLine& line, unsigned char byte) {
  // Trimming drops the blanks before the first byte that is not blank.
  bool in_line = scan_.shape.length != 0 || !IsBlankByte(byte);
  if (lookup_done_ || (scan_.key_matches && scan_.value.Length() >= value_kept_)) {
    AddLineByte(scan_.shape, byte);  // all that is left to know of the line is its shape
  } else {
    ScanByte(scan_, wanted_, byte);
  }
  if (in_line && line.start.Length() < kSettingsLineKept) {
    line.start.AppendByte(static_cast<char>(byte));
  }
}

bool SettingsLines::Next(SettingsLine& line) {
  if (!more_ || AtEndOfText(reader_)) {
    more_ = false;
    if (reader_.failure.Failed()) Fail(reader_.failure);
    lookup_done_ = true;  // the text has ended: so has the launcher's reading
    return false;
  }
  line = SettingsLine();
  scan_ = LineScan();
  line.number = static_cast<size_t>(reader_.lines_ended + 1);
  for (;;) {
    unsigned char byte;
    LineStep step = NextLineStep(reader_, byte);
    if (step == LineStep::kByte) {
      TakeByte(line, byte);
      continue;
    }
    if (step == LineStep::kDropped) continue;
    line.cut_by_ctrl_z = step == LineStep::kLineCut || step == LineStep::kTextCut;
    more_ = TextGoesOn(step);
    break;
  }
  line.shape = scan_.shape;
  if (reader_.failure.Failed()) {
    Fail(reader_.failure);
    return false;  // the line whose reading failed is not examined
  }
  if (!lookup_done_ && TakeLine(scan_, wanted_)) {
    value_cut_ = scan_.value.Length() < ValueLength(scan_.shape);
    lookup_.value = std::move(scan_.value);
    lookup_.line = line.number;
    lookup_done_ = true;
  }
  if (!more_) lookup_done_ = true;
  return true;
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
  if (reader_.failure.Failed()) Fail(reader_.failure);
  return false;
}

void SettingsLines::Close() {
  if (reader_.file == INVALID_HANDLE_VALUE) return;
  RuntimeError closed = CloseSettingsFile(reader_);
  if (!failure_.Failed()) failure_ = closed;
  if (!lookup_.failure.Failed()) lookup_.failure = closed;
}
