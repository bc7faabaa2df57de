/*
 * Copies each skin colour role onto a field of the native look; the dark accent serves both the
 * caption and the button border, and the light accent serves the pressed button.
 */
#include "app/win32/native_look_win32.h"

namespace qinglan::app {

ui::win32::Look native_look(const SkinLook& look) {
  const SkinColours& c = look.colours;
  ui::win32::Look native;
  native.window = c[SkinRole::Window];
  native.page = c[SkinRole::Panel];
  native.text = c[SkinRole::Text];
  native.mutedText = c[SkinRole::MutedText];
  native.caption = c[SkinRole::AccentDark];
  native.field = c[SkinRole::Field];
  native.buttonTop = c[SkinRole::ButtonTop];
  native.buttonBottom = c[SkinRole::ButtonBottom];
  native.buttonPressed = c[SkinRole::AccentLight];
  native.buttonBorder = c[SkinRole::AccentDark];
  native.focus = c[SkinRole::Accent];
  return native;
}

}  // namespace qinglan::app
