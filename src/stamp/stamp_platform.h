// What a stamp asks of the system it runs on: the names of languages, and
// an icon made of the author's picture. On Windows, Windows' own (its
// locales, its imaging); elsewhere, this program's own (a table of the
// languages discs are made in, and pictures given as their pixels).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "icon_file.h"

/// The tag a language is named by ("ru-RU" for 0x0419); empty for a number
/// that is no language known, or the user's or the system's default, which
/// no file should carry.
std::string TagOfLanguage(uint16_t language);

/// The number of the language `tag` names ("ru-RU": 0x0419); 0 for a tag
/// of no language known with a number of its own.
uint16_t LanguageOfTag(const std::string& tag);

/// The images of the icon an author's file makes: an .ico as the author
/// made it, each image of it checked; any other picture made into every
/// size of kIconSides. False, with what is wrong, when none is made.
bool IconImagesOfPicture(const std::string& file, std::vector<IconImage>& images, std::string& why);
