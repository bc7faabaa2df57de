#include "ui/qt/message_box.h"

#include <QMessageBox>

#include "ui/qt/text.h"

namespace qinglan::ui::qt {

int showMessageBox(std::string_view text, Buttons buttons) {
  const QMessageBox::StandardButtons choice =
      buttons == Buttons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok;
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("信息："), toQString(text), choice);
  box.setWindowModality(Qt::ApplicationModal);
  return box.exec() == QMessageBox::Cancel ? kCancel : kOk;
}

}  // namespace qinglan::ui::qt
