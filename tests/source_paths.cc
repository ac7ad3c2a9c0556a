/*
 * Joins a relative path to LAUNCH_SOURCE_DIR, which the build must define.
 */
#include "source_paths.h"

std::string InSource(const std::string& relative) {
  return std::string(LAUNCH_SOURCE_DIR) + "/" + relative;
}
