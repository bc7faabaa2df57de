// The announcement that scrolls across the top of 主窗口: the label 公告标签
// moves one pixel left on every tick of 公告时钟, clipped by the canvas 画板1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "net/fetch_text.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"
#include "web/ui_thread_mailbox.h"

namespace qinglan::web {

class Banner {
 public:
  // Made on the user-interface thread, destroyed before the model.
  Banner(ui::WindowModel& model, net::FetchText fetch, std::string announcement_address);

  // ScrollAnnouncement.
  void bind(ui::HandlerTable& table);

  // Puts "公告：" + text on the banner and (re)starts it at the right edge.
  // Safe from any thread: the model carries the accesses over.
  void show_announcement(std::string_view text);

  // The tick of 公告时钟.
  void scroll_announcement();

  // Called after each creation of 主窗口: fetches the announcement on a
  // background thread and shows it on the user-interface thread. An empty
  // text leaves the banner idle; a text that arrives after a later
  // start_fetch (a newer 主窗口) or after the banner is gone is dropped.
  void start_fetch();

 private:
  ui::WindowModel& model_;
  net::FetchText fetch_;
  std::string address_;
  std::uint64_t generation_ = 0;  // user-interface thread only
  UiThreadMailbox mailbox_;       // last: goes first, dropping pending hand-overs
};

}  // namespace qinglan::web
