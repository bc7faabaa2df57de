// Picture boxes, canvases, tab controls, timers, status bars and browsers.
#include <QTabWidget>

#include "ui/qt/browser_control.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/icon_file.h"
#include "ui/qt/text.h"
#include "ui/qt/widget_factory.h"

namespace qinglan::ui::qt {

namespace {

// Bar height in pixels, used when the record's rect has no positive height.
constexpr int kDefaultStatusBarHeight = 20;

// Without a picture or an asset provider, the box stays empty. With both, the raw file bytes are
// copied into record.picture next to the decoded pixmap.
QWidget* createPictureBox(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  const ControlDesc& desc = *record.desc;
  auto* box = new PictureBox(parent);
  if (desc.border) box->setFrameStyle(QFrame::Box | QFrame::Plain);
  if (desc.picture != Asset::None && context.assets) {
    const auto bytes = context.assets(desc.picture);
    record.picture.assign(bytes.begin(), bytes.end());
    box->setPixmap(QPixmap::fromImage(imageFromFile(bytes)));
  }
  // Left-button presses and releases each raise their own event, with the description the box was
  // made from.
  QObject::connect(box, &PictureBox::leftPressed, box,
                   [fire = context.fire, &desc] { fire(desc, Event::LeftButtonPressed); });
  QObject::connect(box, &PictureBox::leftReleased, box,
                   [fire = context.fire, &desc] { fire(desc, Event::LeftButtonReleased); });
  return box;
}

// Pages come from desc.pages in order. The page children are parented to these page widgets later,
// by index.
QWidget* createTabControl(const ControlDesc& desc, QWidget* parent) {
  auto* tabs = new QTabWidget(parent);
  if (desc.tabsWrap) {
    // QTabBar has no rows: all names stay readable by never eliding or
    // scrolling them away.
    tabs->setUsesScrollButtons(false);
    tabs->setElideMode(Qt::ElideNone);
  }
  for (std::string_view page : desc.pages) {
    // Each page is an empty widget named after its caption. Its children are added by the window
    // builder.
    auto* pageWidget = new QWidget(tabs);
    pageWidget->setObjectName(toQString(page));
    tabs->addTab(pageWidget, toQString(page));
  }
  // Set after every page exists, so currentPage indexes into them.
  tabs->setCurrentIndex(desc.currentPage);
  return tabs;
}

QWidget* createStatusBar(const ControlDesc& desc, QWidget* parent) {
  auto* bar =
      new StatusBar(parent, desc.rect.height > 0 ? desc.rect.height : kDefaultStatusBarHeight);
  for (const StatusPart& part : desc.parts) bar->addPart(part.width, toQString(part.text));
  return bar;
}

}  // namespace

QWidget* createSurfaceWidget(LiveControl& record, QWidget* parent, const FactoryContext& context) {
  const ControlDesc& desc = *record.desc;
  switch (desc.kind) {
    case Kind::PictureBox:
      return createPictureBox(record, parent, context);
    case Kind::Canvas:
      return new Canvas(parent);
    case Kind::TabControl:
      return createTabControl(desc, parent);
    case Kind::StatusBar:
      return createStatusBar(desc, parent);
    case Kind::Timer: {
      // Each tick of the timer raises Tick for this record. The interval comes from the
      // description.
      auto* timer =
          new TimerControl(parent, [fire = context.fire, &desc] { fire(desc, Event::Tick); });
      timer->setIntervalMs(desc.interval);
      return timer;
    }
    case Kind::WebBrowser: {
      // The browser receives fire's result: false from the bound handler refuses the new window.
      auto* browser = new BrowserControl(parent, desc.silent, [fire = context.fire, &desc] {
        return fire(desc, Event::NewWindowRequested);
      });
      // An empty address opens no page.
      if (!desc.address.empty()) browser->navigate(toQString(desc.address));
      return browser;
    }
    default:
      return nullptr;
  }
}

}  // namespace qinglan::ui::qt
