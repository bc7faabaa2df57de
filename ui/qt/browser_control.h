// Web browser control: a QWebEngineView on a page that shows no dialogs, with
// the keys that every browser answers.
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>

namespace qinglan::ui::qt {

// Pages of a silent browser answer script dialogs themselves: alerts vanish,
// confirmations and prompts are declined.
class SilentPage : public QWebEnginePage {
  Q_OBJECT
 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  void javaScriptAlert(const QUrl& origin, const QString& message) override;
  bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& defaultValue,
                        QString* result) override;
};

class BrowserControl : public QWebEngineView {
  Q_OBJECT
 public:
  // aboutToOpen runs before a page opens a new window, with statusText()
  // already holding the requested address; false refuses the new window.
  BrowserControl(QWidget* parent, bool silent, std::function<bool()> aboutToOpen);

  // Starts a navigation and returns at once.
  void navigate(const QString& address);
  // The address of the page shown: it changes once a navigation commits.
  QString address() const { return url().toString(); }
  QString statusText() const { return statusText_; }

 private:
  void addBrowserKeys();
  void onNewWindowRequested(QWebEngineNewWindowRequest& request);

  std::function<bool()> aboutToOpen_;
  QString statusText_;
};

}  // namespace qinglan::ui::qt
