// What the kit's window asks of Windows beyond its own controls: the
// controls' text in UTF-8, the window's DPI, the shell's dialogs for a folder
// and an icon, icons to preview, its own folder and the machine's temporary
// one.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <vector>

/// The text of a control of `dialog`, in UTF-8, and the control's text set.
std::string ControlText(HWND dialog, int id);
void SetControlText(HWND dialog, int id, const std::string& utf8);

/// Every caption of the dialog `window`, a resource of the kit's (IDD_KIT or
/// IDD_STAMP): its labels and buttons, "&" before the letter Alt takes.
void SetCaptions(HWND window, int dialog);

/// The DPI `window` is shown at: 96 at 100 %, 144 at 150 %.
UINT DpiOf(HWND window);

/// Dialog units as pixels, at the font and DPI of the dialog `window`.
RECT Units(HWND window, int left, int top, int right, int bottom);

/// The width of the caption of control `id` of `window`, without its "&",
/// in the control's font, in pixels.
int CaptionWidth(HWND window, int id);

/// Control `id` of `window` put in its place, in pixels.
void Place(HWND window, int id, int x, int y, int width, int height);

/// A folder chosen with the shell's folder dialog, starting at `start`;
/// empty when none was.
std::string ChooseFolder(HWND owner, const std::string& start);

/// An .ico or .png file chosen with the shell's open dialog; empty when none was.
std::string ChooseIconFile(HWND owner, const std::string& start);

/// The icon that the .ico, or any picture Windows reads, at `path` makes for
/// the launcher (as the stamp makes it), at each of `sizes` pixels, its
/// image chosen as Explorer chooses; empty, with why in `problem`, when it
/// makes none.
std::vector<HICON> IconsOfFile(const std::string& path, const std::vector<int>& sizes,
                               std::string& problem);

/// The icon a program carries (its icon group 1), at each of `sizes`
/// pixels; empty when it carries none.
std::vector<HICON> IconsOfProgram(const std::string& path, const std::vector<int>& sizes);

/// One of `choices` (a button's caption each), chosen by the author in a
/// dialog of Fix all that says `instruction` and `content`; false when the
/// author chose none (Cancel).
bool ChooseOne(HWND owner, const std::string& instruction, const std::string& content,
               const std::vector<std::string>& choices, size_t& chosen);

/// The folder launch-kit.exe is in, and the machine's folder for temporary
/// files, each without a backslash at its end.
std::string KitFolder();
std::string TemporaryFolder();
