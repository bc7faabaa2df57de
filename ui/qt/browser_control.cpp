#include "ui/qt/browser_control.h"

#include <QShortcut>
#include <QWebEngineNewWindowRequest>

namespace qinglan::ui::qt {

void SilentPage::javaScriptAlert(const QUrl&, const QString&) {}

bool SilentPage::javaScriptConfirm(const QUrl&, const QString&) {
  return false;
}

bool SilentPage::javaScriptPrompt(const QUrl&, const QString&, const QString&, QString*) {
  return false;
}

BrowserControl::BrowserControl(QWidget* parent, bool silent, std::function<bool()> aboutToOpen)
    : QWebEngineView(parent), aboutToOpen_(std::move(aboutToOpen)) {
  setFocusPolicy(Qt::StrongFocus);  // a tab stop like the other input controls
  setPage(silent ? new SilentPage(this) : new QWebEnginePage(this));
  connect(page(), &QWebEnginePage::linkHovered, this,
          [this](const QString& url) { statusText_ = url; });
  connect(page(), &QWebEnginePage::newWindowRequested, this, &BrowserControl::onNewWindowRequested);
  addBrowserKeys();
}

// The keys every browser has, while the focus is in the page.
void BrowserControl::addBrowserKeys() {
  const struct {
    QKeySequence keys;
    QWebEnginePage::WebAction action;
  } kKeys[] = {
      {QKeySequence(Qt::Key_F5), QWebEnginePage::Reload},
      {QKeySequence(Qt::ALT | Qt::Key_Left), QWebEnginePage::Back},
      {QKeySequence(Qt::ALT | Qt::Key_Right), QWebEnginePage::Forward},
  };
  for (const auto& key : kKeys) {
    auto* shortcut = new QShortcut(key.keys, this);
    shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this,
            [this, action = key.action] { triggerPageAction(action); });
  }
}

void BrowserControl::navigate(const QString& address) {
  load(QUrl::fromUserInput(address));
}

void BrowserControl::onNewWindowRequested(QWebEngineNewWindowRequest& request) {
  statusText_ = request.requestedUrl().toString();
  // Refused: the request stays unhandled and nothing opens. Allowed: there is
  // no second browser window, so the page opens in this one.
  if (aboutToOpen_()) request.openIn(page());
}

}  // namespace qinglan::ui::qt
