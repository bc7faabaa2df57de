// UTF-8 text of the window model to and from the UTF-16 of the W functions.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qinglan::ui::win32 {

// Invalid UTF-8 sequences become U+FFFD.
std::wstring widen(std::string_view utf8);
// Unpaired surrogates become U+FFFD.
std::string narrow(std::wstring_view wide);
// The whole text of a window (caption or content), as UTF-8.
std::string windowText(HWND hwnd);
// Multi-line edit controls break lines with CR LF: a lone LF or CR becomes one.
std::string withWindowsLineBreaks(std::string_view text);

}  // namespace qinglan::ui::win32
