#include "panel/options_file.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace qinglan::panel {
namespace {

// Marks a file as ours; a file without it is foreign and ignored.
constexpr char kFormatKey[] = "format";
constexpr int kFormat = 1;
constexpr char kGroup[] = "主窗口";

QString q(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Values read from the file are text; values this process has just written
// keep their own type. Lists and anything else are not ours.
std::optional<QString> stored_text(const QSettings& settings, const QString& key) {
  QVariant v = settings.value(key);
  switch (v.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
      return v.toString();
    default:
      return std::nullopt;
  }
}

std::optional<bool> stored_bool(const QSettings& settings, const QString& key) {
  auto text = stored_text(settings, key);
  if (text == QStringLiteral("true")) return true;
  if (text == QStringLiteral("false")) return false;
  return std::nullopt;
}

std::optional<std::int64_t> stored_number(const QSettings& settings, const QString& key) {
  auto text = stored_text(settings, key);
  if (!text) return std::nullopt;
  bool ok = false;
  qlonglong n = text->toLongLong(&ok);
  return ok ? std::optional<std::int64_t>(n) : std::nullopt;
}

std::optional<std::vector<std::string>> stored_items(QSettings& settings, const QString& key) {
  if (!stored_number(settings, key + QStringLiteral("/size"))) return std::nullopt;
  std::vector<std::string> items;
  const int count = settings.beginReadArray(key);
  for (int i = 0; i < count; ++i) {
    settings.setArrayIndex(i);
    auto item = stored_text(settings, QStringLiteral("item"));
    if (!item) break;
    items.push_back(item->toStdString());
  }
  settings.endArray();
  if (static_cast<int>(items.size()) != count) return std::nullopt;
  return items;
}

std::optional<OptionValue> load_value(QSettings& settings, const OptionControl& control) {
  const QString key = q(control.name());
  switch (control.kind) {
    case OptionKind::Checked:
      return stored_bool(settings, key);
    case OptionKind::Text:
      if (auto text = stored_text(settings, key)) return text->toStdString();
      return std::nullopt;
    case OptionKind::Position:
      return stored_number(settings, key);
    case OptionKind::Combo: {
      auto selection = stored_number(settings, key + QStringLiteral("/selection"));
      auto text = stored_text(settings, key + QStringLiteral("/text"));
      if (!selection || !text) return std::nullopt;
      return ComboState{*selection, text->toStdString()};
    }
    case OptionKind::Items:
      return stored_items(settings, key);
  }
  return std::nullopt;
}

void store_value(QSettings& settings, const QString& key, const OptionValue& value) {
  if (auto* b = std::get_if<bool>(&value)) {
    settings.setValue(key, *b);
  } else if (auto* text = std::get_if<std::string>(&value)) {
    settings.setValue(key, q(*text));
  } else if (auto* n = std::get_if<std::int64_t>(&value)) {
    settings.setValue(key, QString::number(*n));
  } else if (auto* combo = std::get_if<ComboState>(&value)) {
    settings.setValue(key + QStringLiteral("/selection"), QString::number(combo->selection));
    settings.setValue(key + QStringLiteral("/text"), q(combo->text));
  } else if (auto* items = std::get_if<std::vector<std::string>>(&value)) {
    settings.beginWriteArray(key, static_cast<int>(items->size()));
    for (std::size_t i = 0; i < items->size(); ++i) {
      settings.setArrayIndex(static_cast<int>(i));
      settings.setValue(QStringLiteral("item"), q((*items)[i]));
    }
    settings.endArray();
  }
}

}  // namespace

std::string default_options_file() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, "qinglan", "options")
      .fileName()
      .toStdString();
}

OptionSnapshot load_options_file(const std::string& path, std::span<const OptionControl> controls) {
  QSettings settings(q(path), QSettings::IniFormat);
  if (settings.status() != QSettings::NoError) return {};
  if (stored_number(settings, kFormatKey) != kFormat) return {};
  OptionSnapshot snapshot;
  settings.beginGroup(kGroup);
  for (const auto& control : controls)
    if (auto value = load_value(settings, control)) snapshot.emplace(control.name(), *value);
  settings.endGroup();
  return snapshot;
}

bool save_options_file(const std::string& path, std::span<const OptionControl> controls,
                       const OptionSnapshot& snapshot) {
  {
    // QSettings keeps the first error it met, so a file it could not parse
    // would make the status of a good write look failed: start afresh.
    QSettings existing(q(path), QSettings::IniFormat);
    if (existing.status() == QSettings::FormatError) QFile::remove(q(path));
  }
  QSettings settings(q(path), QSettings::IniFormat);
  settings.clear();
  settings.setValue(kFormatKey, QString::number(kFormat));
  settings.beginGroup(kGroup);
  for (const auto& control : controls) {
    auto it = snapshot.find(control.name());
    if (it != snapshot.end() && fits(control.kind, it->second))
      store_value(settings, q(control.name()), it->second);
  }
  settings.endGroup();
  settings.sync();
  return settings.status() == QSettings::NoError;
}

}  // namespace qinglan::panel
