/*
 * Turns a WindowDesc into a hidden LiveWindow. The flags, title, font, icon and outer size are set
 * first. Then ControlBuilder takes each control record, builds its parent first by recursion, and
 * hands the record to createControlWidget with the parent widget it resolved. Each tab control
 * gets a PagePlacer, so the children of its pages are placed again when the page area moves,
 * resizes or shows. When all records are built, inputs are named after their captions and the
 * window is centred.
 */
#include "ui/qt/window_builder.h"

#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "ui/qt/accessible_names.h"
#include "ui/qt/appearance.h"
#include "ui/qt/frame_metrics.h"
#include "ui/qt/icon_file.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

namespace {

// A tab control lays out its pages only when it is shown; the children of a
// page are placed again whenever the page area moves or resizes.
class PagePlacer : public QObject {
 public:
  // Watches every widget child of the tab control except its tab bar, which covers the page stack,
  // and also each page. The placer is a child of the tab, so it is deleted with it.
  PagePlacer(LiveWindow& window, QTabWidget& tab) : QObject(&tab), window_(window), tab_(tab) {
    for (QObject* child : tab.children())
      if (auto* stack = qobject_cast<QWidget*>(child);
          stack && stack != static_cast<QWidget*>(tab.tabBar()))
        stack->installEventFilter(this);
    for (int i = 0; i < tab.count(); ++i) tab.widget(i)->installEventFilter(this);
  }

  // Only watches and never swallows: the event still reaches the widget.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize ||
        event->type() == QEvent::Show)
      window_.placePagesOf(&tab_);
    return QObject::eventFilter(watched, event);
  }

 private:
  LiveWindow& window_;
  QTabWidget& tab_;
};

// A title, system menu and close button are always present. Minimize and maximize appear only when
// the description asks for them.
Qt::WindowFlags windowFlags(const WindowDesc& desc) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (desc.minimizeBox) flags |= Qt::WindowMinimizeButtonHint;
  if (desc.maximizeBox) flags |= Qt::WindowMaximizeButtonHint;
  return flags;
}

// The parent widget of a record, and for page children the tab control their
// positions are relative to.
struct ParentSlot {
  QWidget* widget = nullptr;
  QTabWidget* tab = nullptr;
};

class ControlBuilder {
 public:
  ControlBuilder(LiveWindow& window, const FactoryContext& context)
      : window_(window), context_(context) {}

  // Parents are created before their children, whatever the table order.
  LiveControl* build(const ControlDesc& desc, int depth = 0) {
    // A parent built early through recursion is returned instead of being built again when the
    // loop reaches its own record.
    if (LiveControl* existing = window_.find(desc.name)) return existing;
    const ParentSlot slot = parentOf(desc, depth);
    // A record whose parent can't be resolved is skipped entirely.
    if (!slot.widget) return nullptr;
    LiveControl record;
    record.desc = &desc;
    record.rect = QRect(desc.rect.left, desc.rect.top, desc.rect.width, desc.rect.height);
    record.tab = slot.tab;
    // When no widget comes back, nothing is added to the window.
    if (!createControlWidget(record, slot.widget, context_)) return nullptr;
    LiveControl& added = window_.add(std::move(record));
    // The record is placed only after it is stored, so the window positions the stored copy.
    window_.place(added);
    if (auto* tab = qobject_cast<QTabWidget*>(added.widget.data())) new PagePlacer(window_, *tab);
    return &added;
  }

 private:
  ParentSlot parentOf(const ControlDesc& desc, int depth) {
    if (desc.parent.empty()) return {&window_, nullptr};
    const ControlDesc* parentDesc = window_.desc().find(desc.parent);
    // Depth guards against parent cycles. With 5 controls where A names B and B names A, recursion
    // stops once depth passes 5, and neither record is built.
    if (!parentDesc || depth > static_cast<int>(window_.desc().controls.size())) return {};
    LiveControl* parent = build(*parentDesc, depth + 1);
    if (!parent) return {};
    auto* tab = qobject_cast<QTabWidget*>(parent->widget.data());
    if (!tab) return {parent->widget.data(), nullptr};
    // A page index outside the tab's pages drops the child.
    if (desc.page < 0 || desc.page >= tab->count()) return {};
    return {tab->widget(desc.page), tab};
  }

  LiveWindow& window_;
  const FactoryContext& context_;
};

void applyIcon(LiveWindow& window, const WindowDesc& desc, const FactoryContext& context) {
  // An empty asset or no provider keeps the default icon. An image that fails to decode does the
  // same.
  if (desc.icon == Asset::None || !context.assets) return;
  const QImage image = imageFromFile(context.assets(desc.icon));
  if (!image.isNull()) window.setWindowIcon(QIcon(QPixmap::fromImage(image)));
}

}  // namespace

void setOuterSize(LiveWindow& window, QSize outer) {
  const QSize client = clientSizeFor(window.desc().border, outer);
  // A fixed single border pins the client size, so the user can't resize the window. Other borders
  // only resize.
  if (window.desc().border == Border::FixedSingle)
    window.setFixedSize(client);
  else
    window.resize(client);
}

LiveWindow* buildWindow(const WindowDesc& desc, const FactoryContext& context) {
  auto* window = new LiveWindow(desc);
  window->setWindowFlags(windowFlags(desc));
  window->setWindowTitle(toQString(desc.caption));
  window->setFont(defaultGuiFont());
  applyIcon(*window, desc, context);
  // The outer size is set before the controls exist.
  const QSize outer(desc.width, desc.height);
  setOuterSize(*window, outer);
  ControlBuilder builder(*window, context);
  for (const ControlDesc& control : desc.controls) builder.build(control);
  // Runs after every control exists, so each input can find its caption.
  nameInputsAfterTheirCaptions(*window);
  window->centreOnScreen();
  return window;
}

}  // namespace qinglan::ui::qt
