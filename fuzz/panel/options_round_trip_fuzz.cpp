// Saved options of every kind, with texts full of what an INI file treats
// specially, must load back exactly: from the file this process just wrote
// and from a copy of its bytes (as the next start reads it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/common/fuzz_input.h"
#include "fuzz/panel/options_scratch.h"
#include "panel/option_values.h"
#include "panel/options_file.h"

namespace {

using namespace qinglan;
using fuzz::FuzzInput;
using fuzz::require;
using panel::OptionKind;

// Pieces of UTF-8 text, among them INI syntax, escapes, the reader's "@"
// marks, control characters, CJK text and a character outside the BMP.
constexpr std::string_view kPieces[] = {
    "a",
    "Z",
    "7",
    " ",
    "\t",
    "\n",
    "\r",
    "\\",
    "\"",
    "'",
    ",",
    ";",
    "=",
    "#",
    "@",
    "[",
    "]",
    "%",
    "/",
    "&",
    "true",
    "false",
    "-12",
    "1.5",
    "@Variant(",
    "@Invalid()",
    "@ByteArray(",
    std::string_view("\0", 1),
    "\x01",
    "\x7f",
    "\xC2\xA0",
    "\xE9\x9D\x92\xE5\xB2\x9A",
    "\xE3\x80\x80",
    "\xEF\xBF\xBD",
    "\xF0\x9F\x90\x89",
    "\\x41",
    "\\n",
    "%U0041",
    "%41",
};

std::string text(FuzzInput& in) {
  return in.text_from(kPieces, 12);
}

std::int64_t number(FuzzInput& in) {
  switch (in.byte() % 4) {
    case 0:
      return in.in_range(-3, 300);
    case 1:
      return static_cast<std::int32_t>(in.u32());
    case 2:
      return static_cast<std::int64_t>(in.u32()) << 32 | in.u32();
    default:
      return in.flag() ? INT64_MIN : INT64_MAX;
  }
}

panel::OptionValue value_for(OptionKind kind, FuzzInput& in) {
  switch (kind) {
    case OptionKind::Checked:
      return in.flag();
    case OptionKind::Text:
      return text(in);
    case OptionKind::Position:
      return number(in);
    case OptionKind::Combo: {
      const std::int64_t selection = number(in);
      return panel::ComboState{selection, text(in)};
    }
    case OptionKind::Items: {
      std::vector<std::string> items(static_cast<std::size_t>(in.in_range(0, 5)));
      for (auto& item : items) item = text(in);
      return items;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::ScratchFiles scratch;
  const auto& controls = fuzz::stored_controls();
  FuzzInput in(data, size);
  panel::OptionSnapshot snapshot;
  for (int count = in.in_range(0, 12); count > 0; --count) {
    const auto& control =
        controls[static_cast<std::size_t>(in.in_range(0, static_cast<int>(controls.size()) - 1))];
    snapshot.insert_or_assign(std::string(control.name()), value_for(control.kind, in));
  }

  const std::string path = scratch.fresh_name();
  require(panel::save_options_file(path, controls, snapshot), "the options can be saved");
  require(panel::load_options_file(path, controls) == snapshot,
          "options load back as saved (same process)");
  const std::string copy = scratch.fresh_name();
  fuzz::ScratchFiles::write(copy, fuzz::ScratchFiles::read(path));
  require(panel::load_options_file(copy, controls) == snapshot,
          "options load back as saved (from disk)");
  fuzz::ScratchFiles::remove(path);
  fuzz::ScratchFiles::remove(copy);
  return 0;
}
