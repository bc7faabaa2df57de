// What qinglan.exe carries for the system and for Explorer, read back from
// the built file as data: its icon in the usual sizes, its version and its
// manifest.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/windows/program_process.h"

namespace {

// Gives each test the built executable loaded as a data file and image-resource module, so its
// resources can be read without running any of its code. SetUp loads it fresh and TearDown frees
// it.
class ProgramResources : public ::testing::Test {
 protected:
  void SetUp() override {
    module = LoadLibraryExW(qinglan::testing::windows_path(QINGLAN_PROGRAM).c_str(), nullptr,
                            LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    // Failing here ends the test before any lookup runs on a null module.
    ASSERT_NE(module, nullptr) << "cannot load " << QINGLAN_PROGRAM << " as data";
  }
  void TearDown() override {
    // When SetUp failed, module stays null and there is nothing to free.
    if (module) FreeLibrary(module);
  }

  // The view points into the module's mapped memory, so it is valid only until TearDown frees the
  // module. A missing type or name gives an empty view. FindResourceW takes the name before the
  // type.
  std::string_view resource(LPCWSTR type, LPCWSTR name) const {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(module, found);
    return {static_cast<const char*>(LockResource(loaded)),
            static_cast<std::size_t>(SizeofResource(module, found))};
  }

  HMODULE module = nullptr;
};

#pragma pack(push, 2)
// One entry of a stored icon group directory: packing to 2 makes it 14 bytes, and id names an
// RT_ICON resource of the same module.
struct IconGroupEntry {
  BYTE width;
  BYTE height;
  BYTE colours;
  BYTE reserved;
  WORD planes;
  WORD bitCount;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

// One icon group, the first, with a 32-bit image of each size that the
// system can make an icon of at that size.
TEST_F(ProgramResources, IconHasThe16And32And48PixelImages) {
  const std::string_view group = resource(RT_GROUP_ICON, MAKEINTRESOURCEW(1));
  // The group header is three WORDs with the image count at byte 4. For example, three images make
  // 6 + 3 × 14 = 48 bytes, and any other size fails the next assertion.
  ASSERT_GE(group.size(), 6u);
  const auto count = *reinterpret_cast<const WORD*>(group.data() + 4);
  ASSERT_EQ(group.size(), 6u + count * sizeof(IconGroupEntry));
  std::vector<int> sizes;
  for (WORD i = 0; i < count; ++i) {
    const auto* entry = reinterpret_cast<const IconGroupEntry*>(group.data() + 6) + i;
    SCOPED_TRACE(entry->width);
    EXPECT_EQ(entry->width, entry->height);
    EXPECT_EQ(entry->bitCount, 32);
    std::string_view image = resource(RT_ICON, MAKEINTRESOURCEW(entry->id));
    ASSERT_EQ(image.size(), entry->bytes);
    // CreateIconFromResourceEx takes a non-const pointer, so the image is copied out of the
    // read-only resource first.
    std::vector<BYTE> copy(image.begin(), image.end());
    // TRUE asks for an icon rather than a cursor. Sizes of 0 without LR_DEFAULTSIZE keep the
    // image's own size, so the bitmap checks below see what the resource really holds.
    HICON icon = CreateIconFromResourceEx(copy.data(), static_cast<DWORD>(copy.size()), TRUE,
                                          0x00030000, 0, 0, LR_DEFAULTCOLOR);
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    // GetIconInfo hands over new colour and mask bitmaps, which the caller deletes.
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, entry->width);
    EXPECT_EQ(bitmap.bmHeight, entry->height);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);
    sizes.push_back(entry->width);
  }
  // Sizes are collected in directory order, so the entries must be stored as 16, 32 and 48.
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48}));
}

// Reads only the one string table named in the path; a name missing from it gives an empty string.
// length counts the closing NUL, so "3.5" arrives as 4 and is cut to 3 characters.
std::wstring versionText(const std::vector<BYTE>& block, const wchar_t* name) {
  std::wstring path = std::wstring(L"\\StringFileInfo\\080404b0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path.c_str(), &value, &length) || !value) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length > 0 ? length - 1 : 0);
}

TEST_F(ProgramResources, VersionIsTheProjectsWithItsNames) {
  const std::wstring path = qinglan::testing::windows_path(QINGLAN_PROGRAM);
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG puts its second argument in the high word, giving major 3 in the high word and minor
  // 5 in the low word.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(5, 3));  // 3.5
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(5, 3));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));

  struct Row {
    const wchar_t* name;
    std::wstring expected;
  };
  const Row rows[] = {
      {L"ProductName", L"青岚辅助"},
      {L"ProductVersion", L"3.5"},
      {L"FileVersion", L"3.5"},
      {L"OriginalFilename", L"qinglan.exe"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.name);
    EXPECT_EQ(versionText(block, row.name), row.expected);
  }
  EXPECT_NE(versionText(block, L"FileDescription").find(L"青岚辅助"), std::wstring::npos);
  EXPECT_NE(versionText(block, L"LegalCopyright").find(L"青岚辅助"), std::wstring::npos);
}

// The manifest the system reads when it starts the program.
TEST_F(ProgramResources, ManifestAsksForThemedControlsTheUsersRightsAndScaling) {
  const std::string manifest(resource(RT_MANIFEST, CREATEPROCESS_MANIFEST_RESOURCE_ID));
  ASSERT_FALSE(manifest.empty());
  const char* const wanted[] = {
      R"(name="Microsoft.Windows.Common-Controls" version="6.0.0.0")",
      R"(publicKeyToken="6595b64144ccf1df")",
      R"(<requestedExecutionLevel level="asInvoker" uiAccess="false"/>)",
      "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
      "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // 8
      "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // 8.1
      "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // 10 and 11
      ">PerMonitorV2, PerMonitor</dpiAwareness>",
      ">true/pm</dpiAware>",
  };
  // Each check is a plain substring search, so it matches only the exact spelling, spacing and
  // attribute order written above.
  for (const char* text : wanted) EXPECT_NE(manifest.find(text), std::string::npos) << text;
}

}  // namespace
