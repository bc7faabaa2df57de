// The contract between the program's logic and its user-interface layer.
// Handlers reach windows and controls only through these operations, by
// window name and control name; an empty control name addresses the window.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "ui/value.h"

namespace qinglan::ui {

inline constexpr std::string_view kMainWindow = "主窗口";
inline constexpr std::string_view kWebWindow = "网页端窗口";
inline constexpr std::string_view kServiceWindow = "售后窗口";
inline constexpr std::string_view kSelf = "";  // the window itself

enum class Buttons { Ok, OkCancel };
inline constexpr int kOk = 0;
inline constexpr int kCancel = 1;

using NativeHandle = std::uint64_t;

class WindowModel {
 public:
  virtual ~WindowModel() = default;

  // 1. Creates the window from its description, shows it and raises created
  // (then size changed). Modal: returns when the window has been closed, the
  // other windows taking no input meanwhile. An open window is only restored
  // or activated. Returns whether the window is open afterwards.
  virtual bool loadWindow(std::string_view window, bool modal) = 0;

  // 2. Properties. A closed window or unknown control reads as the empty value
  // and ignores writes. Safe from any thread: another thread's access is
  // carried out on the user-interface thread.
  virtual Value read(std::string_view window, std::string_view control, Property p) = 0;
  virtual void write(std::string_view window, std::string_view control, Property p,
                     const Value& v) = 0;

  // 3. Replaces the text of one part; an index outside the parts changes nothing.
  virtual void setStatusText(std::string_view window, std::string_view statusBar, int part,
                             std::string_view text) = 0;

  // 4. Caption "信息：", no owner, blocks input to every window while events
  // keep being dispatched. 0 for OK, 1 for Cancel.
  virtual int messageBox(std::string_view text, Buttons buttons) = 0;

  // 5. Starts playing a WAV clip and returns at once; playbacks overlap.
  virtual void playSound(std::span<const std::uint8_t> clip) = 0;

  // 6. List boxes.
  virtual void addListItem(std::string_view window, std::string_view listBox,
                           std::string_view text) = 0;
  virtual void deleteListItem(std::string_view window, std::string_view listBox, int index) = 0;

  // 7. The platform handle of a control (an X window id on X11), 0 when none.
  virtual NativeHandle nativeHandle(std::string_view window, std::string_view control) = 0;

  // 8. Ends the process at once with exit code 0.
  [[noreturn]] virtual void endProgram() = 0;

  // 9. Height in pixels of the text's extent in the canvas's current font.
  virtual int textHeight(std::string_view window, std::string_view canvas,
                         std::string_view text) = 0;

  // Typed conveniences over read and write.
  std::string text(std::string_view window, std::string_view control, Property p);
  std::int64_t number(std::string_view window, std::string_view control, Property p);
  bool flag(std::string_view window, std::string_view control, Property p);
  void setText(std::string_view window, std::string_view control, Property p,
               std::string_view text) {
    write(window, control, p, Value{std::string(text)});
  }
  void setNumber(std::string_view window, std::string_view control, Property p, std::int64_t n) {
    write(window, control, p, Value{n});
  }
};

}  // namespace qinglan::ui
