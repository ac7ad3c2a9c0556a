/*
 * Puts a severity into words, with "warning or note" also answering for any value outside the
 * enumeration.
 */
#include "warning_kinds.h"

const char* SeverityName(Severity severity) {
  switch (severity) {
    case Severity::kWarning:
      return "warning";
    case Severity::kNote:
      return "note";
    case Severity::kWarningOrNote:
      break;
  }
  return "warning or note";
}
