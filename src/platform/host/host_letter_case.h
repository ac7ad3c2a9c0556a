// Letter case as Windows knows it, for every letter of the Basic Multilingual
// Plane: how its file systems tell names apart, and what LCMapStringW makes
// capital.
#pragma once

/// The capital of `unit`, or `unit` itself when it has none (or its capital's
/// small letter is another, as for U+00B5 MICRO SIGN).
char16_t HostCapitalOf(char16_t unit);
