// Properties of the controls, by kind.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

#include "ui/qt/appearance.h"
#include "ui/qt/browser_control.h"
#include "ui/qt/control_widgets.h"
#include "ui/qt/icon_file.h"
#include "ui/qt/list_selection.h"
#include "ui/qt/properties.h"
#include "ui/qt/screen_flush.h"
#include "ui/qt/text.h"
#include "ui/qt/value_cast.h"

namespace qinglan::ui::qt {

namespace {

// Labels are read through labelCaption rather than text(). Any widget that is not a label, button
// or group box reads as the empty value.
ui::Value readCaption(QWidget& w) {
  if (auto* label = qobject_cast<QLabel*>(&w)) return toUtf8(labelCaption(*label));
  if (auto* button = qobject_cast<QAbstractButton*>(&w)) return toUtf8(button->text());
  if (auto* group = qobject_cast<QGroupBox*>(&w)) return toUtf8(group->title());
  return {};
}

// The canvas that draws `w` in its place (labels on a canvas), or null.
Canvas* canvasDrawing(QWidget& w) {
  // The parent counts only when it really is a Canvas. A CanvasLabel under any other parent gives
  // null.
  return qobject_cast<CanvasLabel*>(&w) ? qobject_cast<Canvas*>(w.parentWidget()) : nullptr;
}

// A widget without a caption returns before paintNow, so nothing is repainted and no canvas is
// notified.
void writeCaption(QWidget& w, const QString& text) {
  if (auto* label = qobject_cast<QLabel*>(&w))
    setLabelCaption(*label, text);
  else if (auto* button = qobject_cast<QAbstractButton*>(&w))
    button->setText(text);
  else if (auto* group = qobject_cast<QGroupBox*>(&w))
    group->setTitle(text);
  else
    return;
  paintNow(w);
  // A canvas that draws the label in its place is told that its look changed, so it draws the new
  // text.
  if (auto* canvas = canvasDrawing(w)) canvas->labelLookChanged();
}

// Multi-line text is read through withWindowsLineBreaks, and writeContent passes it through
// withQtLineBreaks. A combo box gives its current text whether or not it is editable.
ui::Value readContent(QWidget& w) {
  if (auto* line = qobject_cast<QLineEdit*>(&w)) return toUtf8(line->text());
  if (auto* text = qobject_cast<QPlainTextEdit*>(&w))
    return toUtf8(withWindowsLineBreaks(text->toPlainText()));
  if (auto* combo = qobject_cast<QComboBox*>(&w)) return toUtf8(combo->currentText());
  return {};
}

void writeContent(QWidget& w, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(&w)) {
    line->setText(text);
    // QLineEdit::setText leaves the cursor at the end, so moving it to 0 keeps the start of a long
    // text in view.
    line->setCursorPosition(0);
  } else if (auto* edit = qobject_cast<QPlainTextEdit*>(&w)) {
    edit->setPlainText(withQtLineBreaks(text));
  } else if (auto* combo = qobject_cast<QComboBox*>(&w); combo && combo->isEditable()) {
    combo->setEditText(text);
  } else {
    return;
  }
  paintNow(w);
}

ui::Value readSelection(QWidget& w) {
  // A list reports only a row the user actually selected. A combo box reports currentIndex, which
  // is -1 when it has no current item.
  if (auto* list = qobject_cast<QListWidget*>(&w)) return number(selectedRow(*list));
  if (auto* combo = qobject_cast<QComboBox*>(&w)) return number(combo->currentIndex());
  return {};
}

// Every item followed by a line feed, so an empty item still counts.
ui::Value readItems(QWidget& w) {
  // For items "a", "" and "b" this gives "a\n\nb\n". An empty list gives the empty string, and any
  // other kind of widget gives the empty value.
  auto* list = qobject_cast<QListWidget*>(&w);
  if (!list) return {};
  std::string items;
  for (int i = 0; i < list->count(); ++i) items += toUtf8(list->item(i)->text()) + "\n";
  return items;
}

// -1 clears the selection; an index past the items changes nothing.
void writeSelection(QWidget& w, int index) {
  if (auto* list = qobject_cast<QListWidget*>(&w)) {
    // With 3 items the valid range is -1 to 2, so index 3 or -2 returns without touching the list.
    if (index < -1 || index >= list->count()) return;
    if (index == -1)
      list->clearSelection();
    else
      list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  } else if (auto* combo = qobject_cast<QComboBox*>(&w)) {
    if (index < -1 || index >= combo->count()) return;
    // An index of -1 leaves the combo box with no current item.
    combo->setCurrentIndex(index);
  }
}

// std::all_of over an empty range is true, so an empty byte array also counts as the default
// pointer.
bool isDefaultPointer(const ui::Bytes& bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

void writePicture(LiveControl& control, const ui::Bytes& bytes) {
  auto* box = qobject_cast<QLabel*>(control.widget.data());
  if (!box) return;
  // The bytes are kept even when they do not decode. Picture then reads back what was written
  // while the box shows nothing.
  control.picture = bytes;
  const QImage image = imageFromFile(bytes);
  if (image.isNull())
    box->clear();
  else
    box->setPixmap(QPixmap::fromImage(image));
  paintNow(*box);
}

// Zero bytes (the value 0) restore the arrow; unreadable bytes change nothing.
void writePointer(LiveControl& control, const ui::Bytes& bytes) {
  if (isDefaultPointer(bytes)) {
    control.widget->setCursor(Qt::ArrowCursor);
  } else if (auto cursor = cursorFromFile(bytes)) {
    control.widget->setCursor(*cursor);
  } else {
    return;
  }
  // The pointer bytes are recorded only after the cursor was set. Unreadable bytes therefore leave
  // the earlier value readable.
  control.pointer = bytes;
}

bool isRectProperty(Property p) {
  return p == Property::Left || p == Property::Top || p == Property::Width || p == Property::Height;
}

// This is called only after isRectProperty, so the default branch stands for Height.
int rectValue(const QRect& rect, Property p) {
  switch (p) {
    case Property::Left:
      return rect.left();
    case Property::Top:
      return rect.top();
    case Property::Width:
      return rect.width();
    default:
      return rect.height();
  }
}

void writeRect(QRect& rect, Property p, int n) {
  switch (p) {
    case Property::Left:
      rect.moveLeft(n);
      break;
    case Property::Top:
      rect.moveTop(n);
      break;
    case Property::Width:
      // A negative size becomes 0, so a width of -5 is stored as 0. Moving the left or top edge
      // keeps the width and height.
      rect.setWidth(std::max(0, n));
      break;
    case Property::Height:
      rect.setHeight(std::max(0, n));
      break;
    default:
      break;
  }
}

}  // namespace

// Expects control.widget to be live. Rectangle properties come from the description rectangle, not
// the widget's geometry, so a control on a tab page reads back the values written, not its offset
// position.
ui::Value readControlProperty(LiveWindow&, LiveControl& control, Property p) {
  QWidget& w = *control.widget;
  if (isRectProperty(p)) return number(rectValue(control.rect, p));
  switch (p) {
    case Property::Caption:
      return readCaption(w);
    case Property::Content:
      return readContent(w);
    case Property::Font:
      return control.font;
    case Property::Checked:
      if (auto* button = qobject_cast<QAbstractButton*>(&w); button && button->isCheckable())
        return button->isChecked();
      return {};
    case Property::Picture:
      // Only picture boxes have this property; any other label reads as empty even though it is a
      // QLabel.
      if (control.desc->kind == Kind::PictureBox) return control.picture;
      return {};
    case Property::MousePointer:
      // The stored pointer bytes are returned for every kind of control.
      return control.pointer;
    case Property::Position:
      if (auto* slider = qobject_cast<QSlider*>(&w)) return number(slider->value());
      return {};
    case Property::Interval:
      if (auto* timer = qobject_cast<TimerControl*>(&w)) return number(timer->intervalMs());
      return {};
    case Property::Selection:
      return readSelection(w);
    case Property::Items:
      return readItems(w);
    case Property::Address:
      if (auto* browser = qobject_cast<BrowserControl*>(&w)) return toUtf8(browser->address());
      return {};
    case Property::StatusText:
      if (auto* browser = qobject_cast<BrowserControl*>(&w)) return toUtf8(browser->statusText());
      return {};
    default:
      return {};
  }
}

void writeControlProperty(LiveWindow& window, LiveControl& control, Property p,
                          const ui::Value& v) {
  QWidget& w = *control.widget;
  // The kind of value decides which writes apply. A text written to Left returns here without ever
  // reaching intOf, so it changes nothing.
  if (const std::string* text = textOf(v)) {
    if (p == Property::Caption) writeCaption(w, toQString(*text));
    if (p == Property::Content) writeContent(w, toQString(*text));
    if (p == Property::Address)
      if (auto* browser = qobject_cast<BrowserControl*>(&w)) browser->navigate(toQString(*text));
    return;
  }
  if (const ui::Font* font = fontOf(v)) {
    if (p != Property::Font) return;
    control.font = *font;
    w.setFont(toQFont(*font));
    return;
  }
  if (const ui::Bytes* bytes = bytesOf(v)) {
    if (p == Property::Picture && control.desc->kind == Kind::PictureBox)
      writePicture(control, *bytes);
    if (p == Property::MousePointer) writePointer(control, *bytes);
    return;
  }
  // Checked is handled before the integer path, so it accepts only what boolOf converts. A button
  // that is not checkable ignores the write.
  if (p == Property::Checked) {
    auto* button = qobject_cast<QAbstractButton*>(&w);
    if (const auto on = boolOf(v); on && button && button->isCheckable()) {
      const QSignalBlocker quiet(button);  // only the user's changes raise clicked
      button->setChecked(*on);
    }
    return;
  }
  // A value that intOf cannot turn into an int is ignored.
  const std::optional<int> n = intOf(v);
  if (!n) return;
  if (isRectProperty(p)) {
    writeRect(control.rect, p, *n);
    // place moves the widget at once. For a label drawn by a canvas, a change to Left or Top
    // counts as a move, and a change to Width or Height counts as a change of look.
    window.place(control);
    if (auto* canvas = canvasDrawing(w)) {
      if (p == Property::Left || p == Property::Top)
        canvas->labelMoved();
      else
        canvas->labelLookChanged();
    }
    return;
  }
  switch (p) {
    case Property::Position:
      if (auto* slider = qobject_cast<QSlider*>(&w)) {
        const QSignalBlocker quiet(slider);  // only the user's moves raise the event
        slider->setValue(*n);
      }
      break;
    case Property::Interval:
      if (auto* timer = qobject_cast<TimerControl*>(&w)) timer->setIntervalMs(*n);
      break;
    case Property::Selection:
      writeSelection(w, *n);
      break;
    default:
      break;
  }
}

}  // namespace qinglan::ui::qt
