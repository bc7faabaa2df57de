/*
 * Rejects an edit once the whole text, converted from UTF-8 to GBK, needs more bytes than the
 * limit allows; the cursor position is not used.
 */
#include "ui/qt/gbk_length_validator.h"

#include "base/gbk.h"
#include "ui/qt/text.h"

namespace qinglan::ui::qt {

QValidator::State GbkLengthValidator::validate(QString& input, int&) const {
  const auto bytes = base::utf8_to_gbk(toUtf8(input)).size();
  return bytes <= static_cast<std::size_t>(maxBytes_) ? Acceptable : Invalid;
}

}  // namespace qinglan::ui::qt
