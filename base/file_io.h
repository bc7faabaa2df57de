// Whole files read and written in one piece. A write goes to a temporary
// file in the target's folder, is flushed and then moved into place in one
// step, so a crash or a second writer never leaves a torn file: a reader sees
// the old content or the new. Neither follows a link at the file's place or
// touches anything but a plain file, and the file's folder must not be a link
// either, so nothing lands anywhere else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qinglan::base {

// The content of a plain file of at most `largest` bytes. Nothing for a
// missing or unreadable file, a larger one (it is not the program's: reading
// it would only cost memory and time), a link, a folder, a pipe or a device.
std::optional<std::string> read_small_file(const std::filesystem::path& path,
                                           std::uintmax_t largest);

// Replaces the file's content, making the file and its folder when missing.
// False, and the file left as it was, when
// - the folder is a link, or the file is something other than a plain file;
// - the file has been made read-only (protected on purpose);
// - another replace of the same file holds it for longer than a moment;
// - the folder cannot be made or written.
// A replaced file keeps its permissions. Temporary files that writers killed
// mid-way left beside it are removed, those of live processes kept.
bool replace_file(const std::filesystem::path& path, std::string_view bytes);

// Makes the file with the content unless something is already at its place,
// which it never replaces, not even when another process puts it there
// meanwhile. The file is hidden where the system hides files by attribute
// rather than by a leading dot. False when the file was not made.
bool create_new_file(const std::filesystem::path& path, std::string_view bytes);

}  // namespace qinglan::base
