// The test main of the Windows build: the program is built for wide-character
// entry points, so gtest gets the wide command line.
#include <gtest/gtest.h>

int wmain(int argc, wchar_t** argv) {
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
