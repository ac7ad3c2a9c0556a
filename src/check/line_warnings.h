// launch-check's warnings about the lines of autorun.inf: an OPEN the
// launcher does not see, headers that only look like [autorun], spaces around
// "=", a line without "=", a byte-order mark, Ctrl-Z bytes, a file in UTF-16
// or UTF-32.
#pragma once

#include "check.h"
#include "folder_names.h"
#include "settings_lines.h"

/// Reads every line of `lines` (just opened, and closed here), as the launcher
/// reads them, and warns about each in `report`; sets the entry's line and
/// text there as they are met. The launcher's lookup is then `lines.Lookup()`.
/// The fixes name files of `folder`.
/// Returns the first OPEN line after the entry (its trimmed text, empty when
/// there is none), which an empty entry evidently meant.
std::string WarnAboutLines(SettingsLines& lines, CheckedFolder& folder, CheckReport& report);
