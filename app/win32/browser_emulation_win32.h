// The document mode of the system's browser control. Unless told otherwise
// for a program, the control renders every page in its oldest standards
// mode; the program asks for the newest one the control has, under its own
// executable name, for the current user.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qinglan::app {

// The browser-emulation value for the newest mode of a control of this
// version ("11.0.9600.18525"; Internet Explorer 10 and later give their real
// version apart from the legacy one, 9.10 and 9.11): the version times 1000, which renders
// a page with a standards !DOCTYPE in that mode and lets a page's own
// X-UA-Compatible header or meta element choose another. Versions it cannot
// read count as 11, the last there is; versions before 7 as 7.
std::uint32_t newest_browser_emulation(std::wstring_view controlVersion);

// The installed control's version: the registry's svcVersion, else Version.
std::wstring installed_browser_version();

// Sets the value named after this executable's file name in the current
// user's FEATURE_BROWSER_EMULATION key (Internet Explorer's feature control)
// to the newest mode; nothing else in the key changes. False when it could not be written.
bool ask_for_newest_browser_mode();

}  // namespace qinglan::app
