#include "web/web_window_handlers.h"

#include "base/gbk.h"
#include "ui/control_names.h"
#include "web/server_address.h"

namespace qinglan::web {
namespace {

using ui::Handler;
using ui::kWebWindow;
using ui::Property;

constexpr std::string_view kBrowser = ui::names::web_window::kBrowser;
constexpr std::string_view kShopAddressFile = "/buy/qinglan.txt";
// The browser fills the window's outer size less the address row and frame.
constexpr int kBrowserWidthMargin = 14;
constexpr int kBrowserHeightMargin = 100;

}  // namespace

WebWindowHandlers::WebWindowHandlers(ui::WindowModel& model, config::SharedTexts& texts,
                                     net::FetchText fetch, std::string text_server)
    : model_(model), texts_(texts), fetch_(std::move(fetch)), textServer_(std::move(text_server)) {}

void WebWindowHandlers::bind(ui::HandlerTable& table) {
  table.bind(Handler::WebCreated, [this] { created(); });
  table.bind(Handler::WebSizeChanged, [this] { size_changed(); });
  table.bindVeto(Handler::WebNewWindow, [this] { return new_window_requested(); });
  table.bind(Handler::WebEnter, [this] { enter(); });
  table.bind(Handler::WebOfficialSite, [this] { open_official_site(); });
  table.bind(Handler::WebOpenService, [this] { open_service_window(); });
  table.bind(Handler::WebOpenMain, [this] { open_main_window(); });
  table.bind(Handler::OpenWebWindow, [this] { open_web_window(); });
}

void WebWindowHandlers::created() {
  const std::uint64_t creation = ++creations_;
  const ui::NativeHandle window = model_.nativeHandle(kWebWindow, ui::kSelf);
  navigate_to_server_address(texts_.official_site_address);
  std::string shop = base::gbk_to_utf8(fetch_(textServer_ + std::string(kShopAddressFile)));
  // Events go on while the text is on its way: a window closed or opened
  // afresh in the meantime has left this creation behind.
  if (creation != creations_ || model_.nativeHandle(kWebWindow, ui::kSelf) != window) return;
  texts_.shop_address = std::move(shop);
}

void WebWindowHandlers::size_changed() {
  const auto width = model_.number(kWebWindow, ui::kSelf, Property::Width);
  const auto height = model_.number(kWebWindow, ui::kSelf, Property::Height);
  model_.setNumber(kWebWindow, kBrowser, Property::Width, width - kBrowserWidthMargin);
  model_.setNumber(kWebWindow, kBrowser, Property::Height, height - kBrowserHeightMargin);
}

bool WebWindowHandlers::new_window_requested() {
  // Pages that ask for a window of their own open in this browser instead.
  navigate(model_.text(kWebWindow, kBrowser, Property::StatusText));
  return false;
}

void WebWindowHandlers::enter() {
  navigate(model_.text(kWebWindow, ui::names::web_window::kAddressBox, Property::Content));
}

void WebWindowHandlers::open_official_site() {
  navigate_to_server_address(texts_.official_site_address);
}

void WebWindowHandlers::open_service_window() {
  model_.loadWindow(ui::kServiceWindow, true);
}

void WebWindowHandlers::open_main_window() {
  model_.loadWindow(ui::kMainWindow, false);
}

void WebWindowHandlers::open_web_window() {
  model_.loadWindow(kWebWindow, false);
}

void WebWindowHandlers::navigate(const std::string& address) {
  model_.setText(kWebWindow, kBrowser, Property::Address, address);
}

// Anything but a web address leaves the browser where it is.
void WebWindowHandlers::navigate_to_server_address(const std::string& address) {
  if (browser_may_load(address)) navigate(address);
}

}  // namespace qinglan::web
