// A check of one folder, or its fixes written, as launch-check and the
// kit's window both run it: the folder made sure of, the fixes, the report,
// and what stops a report, in words. Each says it in its own way.
#pragma once

#include <string>
#include <vector>

#include "check.h"

struct FolderRun {
  int exit_code = 0;                 // launch-check's exit code (exit_codes.h)
  std::vector<std::string> changes;  // for fixes: what was done, a line each
  std::string fix_failure;           // for fixes: why a write failed
  std::string stopped;               // not empty: no report, and this says why
  CheckReport report;                // when nothing stopped it
};

/// Checks `folder` (FOLDER as given, made as it was meant), reading names in
/// `codepage`; with `fix`, writes the fixes first, as FixFolder does.
FolderRun RunOnFolder(std::string folder, const std::string& launcher_name, unsigned codepage,
                      bool launcher_given, bool fix);

/// What the fixes did, a line each, for a person: "nothing to fix, nothing
/// written" when nothing was, and the failure, when one came.
std::vector<std::string> FixesInWords(const FolderRun& run);
