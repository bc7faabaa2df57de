/*
 * Reads the installed browser control's version from the machine-wide registry, turns it into a
 * FEATURE_BROWSER_EMULATION value, and writes that value under this executable's name for the
 * current user. ask_for_newest_browser_mode drives the path: it gets the file name, opens or
 * creates the key, then calls installed_browser_version, newest_browser_emulation and
 * RegSetValueExW in that order.
 */
#include "app/win32/browser_emulation_win32.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace qinglan::app {

namespace {

constexpr const wchar_t* kExplorerKey = L"Software\\Microsoft\\Internet Explorer";
constexpr const wchar_t* kEmulationKey =
    L"Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
constexpr std::uint32_t kOldest = 7;
constexpr std::uint32_t kNewest = 11;  // no version of the control came after it

std::wstring registry_text(const wchar_t* name) {
  wchar_t buffer[64] = {};
  // The size is in bytes and holds back one character, so the zeroed buffer keeps a terminator; a
  // value too long for the buffer makes the call fail and yields empty text.
  DWORD size = sizeof buffer - sizeof(wchar_t);
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kExplorerKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
      ERROR_SUCCESS)
    return {};
  return buffer;
}

}  // namespace

std::uint32_t newest_browser_emulation(std::wstring_view controlVersion) {
  // The first two numbers of the version; -1 where there is none.
  long parts[2] = {-1, -1};
  std::wstring_view rest = controlVersion;
  for (long& part : parts) {
    std::size_t digits = 0;
    long value = 0;
    // At most four digits are read per part, so value cannot overflow; "11.0.9600" gives parts 11
    // and 0.
    while (digits < rest.size() && digits < 4 && rest[digits] >= L'0' && rest[digits] <= L'9')
      value = value * 10 + (rest[digits++] - L'0');
    // A part with no digit, or with digits followed by anything but a dot, ends the loop and stays
    // -1: "abc" and "9x" leave both parts at -1.
    if (digits == 0 || (digits < rest.size() && rest[digits] != L'.')) break;
    part = value;
    rest.remove_prefix(std::min(rest.size(), digits + 1));
  }
  long major = parts[0];
  // Versions 10 and 11 give their legacy version as 9.10 and 9.11.
  if (major == 9 && parts[1] >= 10) major = parts[1];
  // Traces: "9.11.9600" gives 11 and 11000; empty text gives -1, then 11 and 11000; "6.0" gives
  // 7000.
  if (major < 0 || major > static_cast<long>(kNewest)) major = kNewest;
  if (major < static_cast<long>(kOldest)) major = kOldest;
  return static_cast<std::uint32_t>(major) * 1000;
}

std::wstring installed_browser_version() {
  std::wstring version = registry_text(L"svcVersion");
  // An absent or empty svcVersion falls back to Version.
  return version.empty() ? registry_text(L"Version") : version;
}

bool ask_for_newest_browser_mode() {
  wchar_t path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // Zero is a failed call; a length of MAX_PATH means the path was cut short.
  if (length == 0 || length >= MAX_PATH) return false;
  std::wstring_view name(path, length);
  if (const auto slash = name.find_last_of(L"\\/"); slash != std::wstring_view::npos)
    name.remove_prefix(slash + 1);
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, kEmulationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const DWORD mode = newest_browser_emulation(installed_browser_version());
  // A terminated copy of the file name, which c_str needs for the value's name.
  const std::wstring value(name);
  const bool written =
      RegSetValueExW(key, value.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode),
                     sizeof mode) == ERROR_SUCCESS;
  // The key is closed whether or not the write succeeded.
  RegCloseKey(key);
  return written;
}

}  // namespace qinglan::app
