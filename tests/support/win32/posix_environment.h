// setenv, unsetenv and mkdtemp for tests written against POSIX, on the C
// runtime's own functions.
#pragma once

#include <direct.h>

#include <cstdlib>
#include <cstring>

inline int setenv(const char* name, const char* value, int) {
  return _putenv_s(name, value);
}
inline int unsetenv(const char* name) {
  return _putenv_s(name, "");
}
inline char* mkdtemp(char* pattern) {
  if (_mktemp_s(pattern, std::strlen(pattern) + 1) != 0) return nullptr;
  return _mkdir(pattern) == 0 ? pattern : nullptr;
}
