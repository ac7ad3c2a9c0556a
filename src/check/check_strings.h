// Small things that launch-check's files share: texts as strings, and the
// launcher's trimming, on strings.
#pragma once

#include <string>

#include "line_rules.h"
#include "text.h"

inline std::string StringOf(const Text& text) { return std::string(text.Bytes(), text.Length()); }
inline Text TextOf(const std::string& s) { return Text(s.data(), s.size()); }

inline std::string Trim(const std::string& s) { return StringOf(TrimLine(TextOf(s))); }
inline std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

/// What ShellExecuteA receives of a string: the bytes before the first NUL.
inline std::string AsCString(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }
