/*
 * Handlers for 售后窗口 and for 主窗口's shop link, attached to a handler table by bind. created places
 * the service window against 主窗口; connect checks the account box, waits a random pause while
 * events go on, then fetches a server text and stores it as the shared shop address. The open
 * handlers pass a shared address to the system browser and end the program only when it opened,
 * otherwise showing a shortened address in a message. The SharedTexts fields written here are the
 * ones the open handlers later read.
 */
#include "web/service_window_handlers.h"

#include <memory>
#include <random>
#include <variant>

#include "base/gbk.h"
#include "binding/waits.h"
#include "ui/control_names.h"

namespace qinglan::web {
namespace {

using ui::Handler;
using ui::kMainWindow;
using ui::kSelf;
using ui::kServiceWindow;
using ui::Property;

// Appended to textServer_ to form the address connect fetches.
constexpr std::string_view kServiceTextFile = "/buy/ayqj.txt";
// 售后窗口 is 280 wide: it sits against 主窗口's left edge, 5 pixels over it.
constexpr std::int64_t kOffsetLeftOfMain = 275;
constexpr std::string_view kCannotOpen = "无法打开网页：";
constexpr std::string_view kNoAddress = "没有可打开的网址。";
// A server text can be long: the message shows its start only.
constexpr std::size_t kShownAddressCharacters = 100;

// The first characters of a UTF-8 text, "…" marking a cut.
std::string shortened(const std::string& text, std::size_t characters) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes look like 10xxxxxx, so only other bytes count as a character start.
    const bool starts_character = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // The cut comes at the start of character number characters+1: with 2 and "你好吗" (3 bytes
    // each), the byte at 6 is reached with count 2, giving "你好…"; a text with no more characters
    // returns whole.
    if (starts_character && count++ == characters) return text.substr(0, i) + "…";
  }
  return text;
}

std::string cannot_open_message(const std::string& address) {
  return std::string(kCannotOpen) +
         (address.empty() ? std::string(kNoAddress) : shortened(address, kShownAddressCharacters));
}

}  // namespace

ConnectPause ConnectPause::standard() {
  // Held by shared_ptr so every copy of the draw function advances one generator.
  auto generator = std::make_shared<std::mt19937>(std::random_device{}());
  return {[generator] { return static_cast<std::uint32_t>((*generator)()); },
          [](std::int32_t ms) { binding::pump_events_for(ms); }};
}

std::int32_t ConnectPause::length_for(std::uint32_t drawn) {
  // drawn % 4001 lies in 0..4000: 10000 gives 1998, so 3998 ms.
  return 2000 + static_cast<std::int32_t>(drawn % 4001);
}

ServiceWindowHandlers::ServiceWindowHandlers(ui::WindowModel& model, config::SharedTexts& texts,
                                             net::FetchText fetch, SystemBrowser& browser,
                                             ConnectPause pause, std::string text_server)
    : model_(model),
      texts_(texts),
      fetch_(std::move(fetch)),
      browser_(browser),
      pause_(std::move(pause)),
      textServer_(std::move(text_server)) {}

void ServiceWindowHandlers::bind(ui::HandlerTable& table) {
  // Each lambda captures this, so these handlers must outlive any call through the table.
  table.bind(Handler::ServiceCreated, [this] { created(); });
  table.bind(Handler::ServiceConnect, [this] { connect(); });
  table.bind(Handler::ServiceOfficialSite, [this] { open_official_site_and_end(); });
  table.bind(Handler::OpenShopInSystemBrowser, [this] { open_shop_and_end(); });
}

void ServiceWindowHandlers::created() {
  // With 主窗口 closed its position reads empty: stay where the window was
  // created, centred on the screen.
  const auto left = model_.read(kMainWindow, kSelf, Property::Left);
  const auto top = model_.read(kMainWindow, kSelf, Property::Top);
  // Null when a position is not an integer, as for a closed 主窗口.
  const auto* mainLeft = std::get_if<std::int64_t>(&left);
  const auto* mainTop = std::get_if<std::int64_t>(&top);
  if (!mainLeft || !mainTop) return;
  // A 主窗口 left of 500 puts this window at 225.
  model_.setNumber(kServiceWindow, kSelf, Property::Left, *mainLeft - kOffsetLeftOfMain);
  model_.setNumber(kServiceWindow, kSelf, Property::Top, *mainTop);
}

void ServiceWindowHandlers::connect() {
  if (model_.text(kServiceWindow, ui::names::service_window::kAccountBox, Property::Content)
          .empty()) {
    model_.messageBox("请输入您辅助的账号", ui::Buttons::Ok);
  } else {
    pause_.wait(ConnectPause::length_for(pause_.draw()));
    // Stored even when empty, replacing any earlier shop address.
    texts_.shop_address = base::gbk_to_utf8(fetch_(textServer_ + std::string(kServiceTextFile)));
  }
  // Reached after both branches.
  model_.messageBox("连线失败!", ui::Buttons::Ok);
}

void ServiceWindowHandlers::open_official_site_and_end() {
  open_and_end(texts_.official_site_address);
}

void ServiceWindowHandlers::open_shop_and_end() {
  open_and_end(texts_.shop_address);
}

void ServiceWindowHandlers::open_and_end(const std::string& address) {
  // Ending as if the page had opened would leave the user with nothing: say
  // so and stay.
  if (!open_in_system_browser(address, browser_)) {
    model_.messageBox(cannot_open_message(address), ui::Buttons::Ok);
    return;
  }
  // Reached only once the browser took the address.
  model_.endProgram();
}

}  // namespace qinglan::web
