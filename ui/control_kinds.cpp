#include "ui/control_kinds.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qinglan::ui {

namespace {

using P = Property;
using V = ValueKind;

constexpr PropertyRule kCaption{P::Caption, V::Text};
constexpr PropertyRule kLeft{P::Left, V::Integer, Range::Geometry};
constexpr PropertyRule kTop{P::Top, V::Integer, Range::Geometry};
constexpr PropertyRule kWidth{P::Width, V::Integer, Range::Size};
constexpr PropertyRule kHeight{P::Height, V::Integer, Range::Size};
constexpr PropertyRule kFont{P::Font, V::FontRecord};

// Every control record has a rectangle, so every control but a timer can be
// moved and resized.
constexpr std::array kWindow{kCaption, kLeft, kTop, kWidth, kHeight};
constexpr std::array kEditBox{PropertyRule{P::Content, V::Text}, kLeft, kTop, kWidth, kHeight};
constexpr std::array kLabel{kCaption, kFont, kLeft, kTop, kWidth, kHeight};
constexpr std::array kButtonLike{kCaption, kLeft, kTop, kWidth, kHeight};
constexpr std::array kCheckable{kCaption, PropertyRule{P::Checked, V::Flag}, kLeft, kTop, kWidth,
                                kHeight};
constexpr std::array kPictureBox{PropertyRule{P::Picture, V::FileBytes},
                                 PropertyRule{P::MousePointer, V::FileBytes},
                                 kLeft,
                                 kTop,
                                 kWidth,
                                 kHeight};
constexpr std::array kCanvas{kFont, kLeft, kTop, kWidth, kHeight};
constexpr std::array kComboBox{PropertyRule{P::Content, V::Text},
                               PropertyRule{P::Selection, V::Integer, Range::Whole},
                               kLeft,
                               kTop,
                               kWidth,
                               kHeight};
constexpr std::array kListBox{PropertyRule{P::Selection, V::Integer, Range::Whole},
                              PropertyRule{P::Items, V::Text, Range::None, true},
                              kLeft,
                              kTop,
                              kWidth,
                              kHeight};
constexpr std::array kSlider{PropertyRule{P::Position, V::Integer, Range::Whole}, kLeft, kTop,
                             kWidth, kHeight};
constexpr std::array kPlain{kLeft, kTop, kWidth, kHeight};
constexpr std::array kTimer{PropertyRule{P::Interval, V::Integer, Range::NotBelowZero}};
constexpr std::array kWebBrowser{PropertyRule{P::Address, V::Text},
                                 PropertyRule{P::StatusText, V::Text, Range::None, true},
                                 kLeft,
                                 kTop,
                                 kWidth,
                                 kHeight};

std::optional<std::int64_t> integerOf(const Value& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  if (const auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
  return std::nullopt;
}

std::int64_t held(Range range, std::int64_t n) {
  switch (range) {
    case Range::Geometry:
      return std::clamp<std::int64_t>(n, -kGeometryLimit, kGeometryLimit);
    case Range::Size:
      return std::clamp<std::int64_t>(n, 0, kGeometryLimit);
    case Range::NotBelowZero:
      return std::clamp<std::int64_t>(n, 0, std::numeric_limits<int>::max());
    case Range::Whole:
    case Range::None:
      break;
  }
  return std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max());
}

}  // namespace

std::span<const PropertyRule> propertiesOf(Kind kind) {
  switch (kind) {
    case Kind::Window:
      return kWindow;
    case Kind::EditBox:
      return kEditBox;
    case Kind::Label:
    case Kind::HyperlinkLabel:
      return kLabel;
    case Kind::PushButton:
    case Kind::GroupBox:
      return kButtonLike;
    case Kind::CheckBox:
    case Kind::RadioButton:
      return kCheckable;
    case Kind::PictureBox:
      return kPictureBox;
    case Kind::Canvas:
      return kCanvas;
    case Kind::ComboBox:
      return kComboBox;
    case Kind::ListBox:
      return kListBox;
    case Kind::Slider:
      return kSlider;
    case Kind::TabControl:
    case Kind::StatusBar:
      return kPlain;
    case Kind::Timer:
      return kTimer;
    case Kind::WebBrowser:
      return kWebBrowser;
  }
  return {};
}

const PropertyRule* ruleFor(Kind kind, Property p) {
  for (const PropertyRule& rule : propertiesOf(kind))
    if (rule.property == p) return &rule;
  return nullptr;
}

std::optional<Value> coerceWrite(Kind kind, Property p, const Value& v) {
  const PropertyRule* rule = ruleFor(kind, p);
  if (!rule || rule->readOnly) return std::nullopt;
  switch (rule->value) {
    case ValueKind::Text:
      if (std::holds_alternative<std::string>(v)) return v;
      return std::nullopt;
    case ValueKind::FontRecord:
      if (std::holds_alternative<Font>(v)) return v;
      return std::nullopt;
    case ValueKind::FileBytes:
      if (std::holds_alternative<Bytes>(v)) return v;
      return std::nullopt;
    case ValueKind::Flag:
      if (auto n = integerOf(v)) return Value{*n != 0};
      return std::nullopt;
    case ValueKind::Integer:
      if (auto n = integerOf(v)) return Value{held(rule->range, *n)};
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace qinglan::ui
