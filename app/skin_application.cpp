// The Qt side of a skin: the application's palette gives every control its
// ground and text colours, the style sheet shapes buttons, tabs, frames and
// sliders. Colours that the window model sets on single controls (its own
// palette roles or style sheet) stay in force: the palette only fills roles a
// control has not set, and the rules set no text colour on labels, check
// boxes, radio buttons or edit boxes, nor a ground on labels and group boxes.
#include <QApplication>
#include <QPalette>

#include "app/skin.h"

namespace qinglan::app {
namespace {

QColor colour(const SkinLook& look, SkinRole role) {
  return QColor::fromRgb(look.colours[role]);
}

QPalette palette_of(const SkinLook& look) {
  QPalette p = QApplication::palette();
  auto set = [&](QPalette::ColorRole qtRole, SkinRole role) {
    p.setColor(QPalette::All, qtRole, colour(look, role));
  };
  set(QPalette::Window, SkinRole::Window);
  set(QPalette::WindowText, SkinRole::Text);
  set(QPalette::Base, SkinRole::Field);
  set(QPalette::AlternateBase, SkinRole::Panel);
  set(QPalette::Text, SkinRole::Text);
  set(QPalette::Button, SkinRole::ButtonBottom);
  set(QPalette::ButtonText, SkinRole::Text);
  set(QPalette::Highlight, SkinRole::Selection);
  set(QPalette::HighlightedText, SkinRole::SelectionText);
  set(QPalette::ToolTipBase, SkinRole::Panel);
  set(QPalette::ToolTipText, SkinRole::Text);
  set(QPalette::PlaceholderText, SkinRole::MutedText);
  set(QPalette::Link, SkinRole::AccentDark);
  set(QPalette::Light, SkinRole::ButtonTop);
  set(QPalette::Mid, SkinRole::Border);
  set(QPalette::Dark, SkinRole::AccentDark);
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, colour(look, SkinRole::MutedText));
  return p;
}

}  // namespace

void apply_skin_to_application(const SkinLook& look) {
  QApplication::setPalette(palette_of(look));
  qApp->setStyleSheet(QString::fromStdString(look.styleSheet));
}

}  // namespace qinglan::app
