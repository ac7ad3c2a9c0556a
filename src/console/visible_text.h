// Text from a file or a name, made fit for a screen: nothing in it that a
// terminal or a window would act on reaches the output as itself.
#pragma once

#include <string>
#include <string_view>

/// `utf8` with every character a terminal acts on written as an escape: the
/// C0 controls (tab included) and DEL as \xNN, the C1 controls and the
/// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
/// to U+2069) as \u{NNNN}, a surrogate on its own (as WTF-8 holds one) as
/// \u{D800} and the like, and each byte that is no part of a character as
/// \xNN. Every other character stays as it is.
std::string VisibleText(std::string_view utf8);

/// True for a character that VisibleText writes as an escape.
bool IsActedOn(char32_t character);
