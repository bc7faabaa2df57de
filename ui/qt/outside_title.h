// Keeps the caption of the program's windows in step with their title on the
// X display. Another program (or the bind sequence, through the window
// system) may rename one of our windows by writing its title properties; Qt
// keeps its own copy of the title and would otherwise go on reporting the
// old caption, although the title bar shows the new one.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>

namespace qinglan::ui::qt {

class OutsideTitleWatcher : public QAbstractNativeEventFilter {
 public:
  // Installs itself on the application when it runs on X11; does nothing on
  // any other platform.
  OutsideTitleWatcher();
  ~OutsideTitleWatcher() override;
  OutsideTitleWatcher(const OutsideTitleWatcher&) = delete;
  OutsideTitleWatcher& operator=(const OutsideTitleWatcher&) = delete;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  void adoptTitleOf(std::uint32_t window);

  bool installed_ = false;
  std::uint32_t netWmName_ = 0;
  std::uint32_t utf8String_ = 0;
};

}  // namespace qinglan::ui::qt
