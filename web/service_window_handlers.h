// Handlers of 售后窗口, the customer-service window, and of 主窗口's link
// that opens the shop in the system browser.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "config/shared_texts.h"
#include "net/fetch_text.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"
#include "web/system_browser.h"

namespace qinglan::web {

// The pause before 连线客服 asks the server: a random length, during which
// events keep being handled.
struct ConnectPause {
  std::function<std::uint32_t()> draw;        // any non-negative random integer
  std::function<void(std::int32_t ms)> wait;  // must keep dispatching events

  // A seeded generator and binding::pump_events_for.
  static ConnectPause standard();
  // 2000 to 6000 ms inclusive.
  static std::int32_t length_for(std::uint32_t drawn);
};

class ServiceWindowHandlers {
 public:
  ServiceWindowHandlers(ui::WindowModel& model, config::SharedTexts& texts, net::FetchText fetch,
                        SystemBrowser& browser, ConnectPause pause, std::string text_server);

  // ServiceCreated, ServiceConnect, ServiceOfficialSite and
  // OpenShopInSystemBrowser.
  void bind(ui::HandlerTable& table);

 private:
  void created();
  void connect();
  void open_official_site_and_end();
  void open_shop_and_end();
  void open_and_end(const std::string& address);

  ui::WindowModel& model_;
  config::SharedTexts& texts_;
  net::FetchText fetch_;
  SystemBrowser& browser_;
  ConnectPause pause_;
  std::string textServer_;
};

}  // namespace qinglan::web
