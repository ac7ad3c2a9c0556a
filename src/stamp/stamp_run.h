// A stamp as a whole, and what a launcher carries: for launch-stamp's
// command line and for the kit's window alike, each of which says it in its
// own way.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "folder_change.h"
#include "icon_file.h"
#include "stamp_options.h"

/// What a stamp came to.
struct StampDone {
  Failure failure;                    // launch-stamp's exit code (kRefused, ...) and why
  std::string said;                   // for a stamp written: what it wrote, in one line
  std::vector<std::string> warnings;  // said beside a stamp written
};

/// OUTPUT's folder, made whole: the folder of the change that writes it.
std::string OutputFolder(const StampOptions& options);

/// Checks what `options` give (the icon, INPUT, OUTPUT) and writes the
/// stamped copy, as launch-stamp does, as a step of `change` (a change in
/// OutputFolder): never over a file that is no launcher (unless `force`),
/// the file it replaces kept for Undo.
StampDone StampLauncher(const StampOptions& options, FolderChange& change);

/// The icon's images from the file at `path` (an .ico or any picture), for
/// launch-stamp and the kit's preview alike. A failure's words follow the
/// file's name: "is 70000000 bytes, more than any icon: it is not read",
/// "cannot be read: ...", "makes no icon: ...".
Failure IconOfFile(const std::string& path, std::vector<IconImage>& images);

/// What a launcher carries: its names, versions, language and icon.
struct LauncherCarries {
  Failure failure;  // for a file that is no launcher, or that cannot be read
  std::vector<std::pair<std::u16string, std::u16string>> strings;  // as its table orders them
  std::string file_version, product_version;  // the fixed part's numbers: 1.1.0.0
  uint16_t language = 0;
  std::vector<std::string> icon_sizes;  // "32x32", an image each; none: no icon
};

/// What the file at `path` (UTF-8) carries, when it is a launcher.
LauncherCarries WhatLauncherCarries(const std::string& path);

/// LauncherCarries in lines of words, as launch-stamp --show prints them.
std::string CarriesInWords(const std::string& path, const LauncherCarries& carries);
