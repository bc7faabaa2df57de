// setenv and unsetenv for tests written against POSIX, on the C runtime's
// own environment functions.
#pragma once

#include <cstdlib>

inline int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}
