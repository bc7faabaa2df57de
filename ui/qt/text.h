// UTF-8 std::string <-> QString at the boundary of the window model.
#pragma once

#include <QString>
#include <QVariant>
#include <string>
#include <string_view>

namespace qinglan::ui::qt {

inline QString toQString(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

inline std::string toUtf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace qinglan::ui::qt

namespace qinglan::ui::qt {

// Multi-line edit boxes hold Windows line breaks; Qt's text widgets use '\n'.
inline QString withQtLineBreaks(QString text) {
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
inline QString withWindowsLineBreaks(QString text) {
  return text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Labels show Windows line breaks as line breaks, and give back the caption
// exactly as it was written (a bare '\n' stays a bare '\n').
inline constexpr const char* kCaptionProperty = "qinglanCaption";

template <typename Label>
void setLabelCaption(Label& label, const QString& caption) {
  label.setProperty(kCaptionProperty, caption);
  label.setText(withQtLineBreaks(caption));
}

template <typename Label>
QString labelCaption(const Label& label) {
  const QVariant written = label.property(kCaptionProperty);
  if (written.isValid() && withQtLineBreaks(written.toString()) == label.text())
    return written.toString();
  return label.text();
}

}  // namespace qinglan::ui::qt
