#include "settings_lines.h"

#include <utility>

SettingsLines::SettingsLines(const WCHAR* file_name, const Text& section, const Text& key,
                             size_t value_kept, size_t buffer_size)
    : reader_(buffer_size),
      wanted_(section, key),
      any_section_(Text(), key),
      value_kept_(value_kept) {
  Start(OpenSettingsFile(reader_, file_name));
}

SettingsLines::SettingsLines(const char* bytes, size_t length, const Text& section, const Text& key,
                             size_t value_kept)
    : reader_(length), wanted_(section, key), any_section_(Text(), key), value_kept_(value_kept) {
  // The whole file is one piece, and the last: no file is ever read.
  if (length != 0) memcpy(reader_.buffer, bytes, length);
  reader_.end = length;
  reader_.at_end_of_file = true;
  Start(RuntimeError{});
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

void SettingsLines::ScanLineByte(SettingsLine& line, unsigned char c) {
  // Trimming drops the blanks before the first byte that is not blank.
  bool in_line = scan_.shape.length != 0 || !IsBlankByte(c);
  // A value is kept for the launcher's entry only, and only so much of it.
  bool keeps_value = !lookup_done_ && scan_.value.Length() < value_kept_;
  if (scan_.key_matches && !keeps_value) {
    AddLineByte(scan_.shape, c);  // all that is left to know of the line is its shape
  } else {
    ScanByte(scan_, wanted_, c);
  }
  // Whether the key is the one looked for is known at the "=": no more of
  // the line is scanned for it.
  if (key_scan_.shape.equals == 0) ScanByte(key_scan_, any_section_, c);
  if (in_line && line.start.Length() < kSettingsLineKept) {
    line.start.AppendByte(static_cast<char>(c));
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
  key_scan_ = LineScan();
  line.number = reader_.lines_ended + 1;
  for (;;) {
    if (watch_ != nullptr && reader_.next == reader_.end && !watch_(BytesRead())) {
      more_ = false;
      lookup_done_ = true;
      return false;  // the line begun is not examined
    }
    unsigned char c;
    LineStep step = NextLineStep(reader_, c);
    if (step == LineStep::kByte) {
      ScanLineByte(line, c);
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
  RecordVerdict(line);
  if (!more_) lookup_done_ = true;
  return true;
}

void SettingsLines::RecordVerdict(SettingsLine& line) {
  bool was_in_section = wanted_.in_wanted_section;
  bool wanted_key = ApplyLine(scan_, wanted_);
  ApplyLine(key_scan_, any_section_);
  any_section_.in_wanted_section = true;
  line.names_wanted_key = key_scan_.key_matches;
  if (IsSectionHeader(line.shape)) section_line_ = line.number;
  line.section_line = section_line_;

  if (IsEmptyLine(line.shape)) {
    line.verdict = LineVerdict::kBlank;
  } else if (IsSectionHeader(line.shape)) {
    line.verdict =
        wanted_.in_wanted_section ? LineVerdict::kWantedHeader : LineVerdict::kOtherHeader;
  } else if (!was_in_section) {
    line.verdict = LineVerdict::kOutsideSection;
  } else if (!IsEntry(line.shape)) {
    line.verdict = LineVerdict::kNoEquals;
  } else if (!wanted_key) {
    line.verdict = LineVerdict::kOtherKey;
  } else if (lookup_done_) {
    line.verdict = LineVerdict::kWantedKeyAgain;
  } else {
    line.verdict = LineVerdict::kEntry;
    value_cut_ = scan_.value.Length() < ValueLength(scan_.shape);
    lookup_.value = std::move(scan_.value);
    lookup_.line = line.number;
    lookup_done_ = true;
  }
}

bool SettingsLines::TextAfterEnd(LineNumber& line) {
  if (failure_.Failed() || reader_.ctrl_z_end_line == 0) return false;
  line = reader_.ctrl_z_end_line;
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
