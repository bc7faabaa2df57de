// Handlers of 网页端窗口, the window that hosts the game's web client, and
// 主窗口's button that opens it.
#pragma once

#include <cstdint>
#include <string>

#include "config/shared_texts.h"
#include "net/fetch_text.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"

namespace qinglan::web {

class WebWindowHandlers {
 public:
  WebWindowHandlers(ui::WindowModel& model, config::SharedTexts& texts, net::FetchText fetch,
                    std::string text_server);

  // WebCreated, WebSizeChanged, WebNewWindow, WebEnter, WebOfficialSite,
  // WebOpenService, WebOpenMain and OpenWebWindow.
  void bind(ui::HandlerTable& table);

 private:
  void created();
  void size_changed();
  bool new_window_requested();
  void enter();
  void open_official_site();
  void open_service_window();
  void open_main_window();
  void open_web_window();
  void navigate(const std::string& address);
  void navigate_to_server_address(const std::string& address);

  ui::WindowModel& model_;
  config::SharedTexts& texts_;
  net::FetchText fetch_;
  std::string textServer_;
  std::uint64_t creations_ = 0;
};

}  // namespace qinglan::web
