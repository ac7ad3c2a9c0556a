// The settings file that the launcher reads in its folder, and the section
// and key of its entry: named here once, for the launcher and the tools.
#pragma once

#include <stddef.h>

constexpr char kSettingsFileName[] = "autorun.inf";
constexpr size_t kSettingsFileNameLength = sizeof kSettingsFileName - 1;
constexpr char kAutorunSection[] = "autorun";
constexpr char kOpenKey[] = "OPEN";
