/*
 * Scrolls a fetched announcement across the main window's banner. start_fetch fetches on a
 * detached thread and posts the text back through the mailbox, where only the newest generation
 * reaches show_announcement. That sizes the label, parks it at the canvas's right edge and sets
 * the timer, whose ticks reach scroll_announcement through the bound handler.
 */
#include "web/banner.h"

#include <thread>

#include "base/gbk.h"
#include "ui/control_names.h"

namespace qinglan::web {
namespace {

using ui::kMainWindow;
using ui::Property;

constexpr std::string_view kCanvas = ui::names::main_window::kBannerCanvas;
constexpr std::string_view kLabel = ui::names::main_window::kBannerLabel;
constexpr std::string_view kTimer = ui::names::main_window::kBannerTimer;
constexpr std::string_view kCaptionPrefix = "公告：";
constexpr std::int64_t kTickMilliseconds = 10;

}  // namespace

Banner::Banner(ui::WindowModel& model, net::FetchText fetch, std::string announcement_address)
    : model_(model), fetch_(std::move(fetch)), address_(std::move(announcement_address)) {}

void Banner::bind(ui::HandlerTable& table) {
  table.bind(ui::Handler::ScrollAnnouncement, [this] { scroll_announcement(); });
}

void Banner::show_announcement(std::string_view text) {
  // The canvas measures in the label's font, so the width fits what is drawn.
  model_.write(kMainWindow, kCanvas, Property::Font,
               model_.read(kMainWindow, kLabel, Property::Font));
  model_.setText(kMainWindow, kLabel, Property::Caption,
                 std::string(kCaptionPrefix) + std::string(text));
  // The caption is read back from the label and measured in GBK bytes, two for each full-width
  // character and one for ASCII: "公告：ab" is 8 bytes, so at height 16 the width is 8 × 8 = 64.
  const auto bytes = base::utf8_to_gbk(model_.text(kMainWindow, kLabel, Property::Caption)).size();
  const int height = model_.textHeight(kMainWindow, kCanvas, "飘");
  // A full-width glyph is about as wide as the text is high: half that a byte.
  const auto width = static_cast<std::int64_t>(static_cast<double>(bytes) * (height / 2.0));
  model_.setNumber(kMainWindow, kLabel, Property::Width, width);
  model_.setNumber(kMainWindow, kLabel, Property::Left,
                   model_.number(kMainWindow, kCanvas, Property::Width));
  model_.setNumber(kMainWindow, kTimer, Property::Interval, kTickMilliseconds);
}

void Banner::scroll_announcement() {
  auto left = model_.number(kMainWindow, kLabel, Property::Left);
  // Once the label's right edge reaches the canvas's left edge (left −64 with width 64), it
  // restarts at the canvas width, then moves one pixel.
  if (left + model_.number(kMainWindow, kLabel, Property::Width) == 0)
    left = model_.number(kMainWindow, kCanvas, Property::Width);
  model_.setNumber(kMainWindow, kLabel, Property::Left, left - 1);
}

void Banner::start_fetch() {
  // Counted before the thread starts, so the result of any earlier call sees a different value and
  // is dropped.
  const auto generation = ++generation_;
  std::thread([this, generation, fetch = fetch_, address = address_, sender = mailbox_.sender()] {
    std::string text = base::gbk_to_utf8(fetch(address));
    if (text.empty()) return;
    // Only the user-interface thread touches generation_ and the banner here.
    sender.post([this, generation, text = std::move(text)] {
      if (generation == generation_) show_announcement(text);
    });
  }).detach();
}

}  // namespace qinglan::web
