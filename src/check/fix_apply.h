// A fix line written into autorun.inf's bytes, as launch-check --fix writes
// it and as the check tries it before it offers it: the one line replaced,
// or a line added (and, for a move, the line it was taken from removed),
// every other byte kept, line ends as the file has them.
#pragma once

#include <string>
#include <vector>

#include "check_report.h"

/// `settings` (the bytes of autorun.inf) with `fix` written: line `fix.line`
/// (as the launcher counts lines, one more than the line feeds before it)
/// replaced by `fix.text`, or a line of it added after or before that line,
/// or that line removed; then line `fix.moves_from`, when there is one,
/// removed. A file written anew is `fix.text`; a launcher copied in changes
/// nothing of it. A line keeps its
/// own end (CR LF, or LF); an added line takes the end of the line beside
/// it, or CR LF where the file has none. When `origins` is given, it gets,
/// for each line of the result, its number before (0 for the line added).
std::string WithFix(const std::string& settings, const FixLine& fix,
                    std::vector<ReportLine>* origins = nullptr);
