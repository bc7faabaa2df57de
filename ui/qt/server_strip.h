// A picture kept in the X server, shown through a window onto it with one
// CopyArea request. A scrolling text then costs the program one small request
// a frame instead of painting and flushing its backing store.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>

class QWidget;

namespace qinglan::ui::qt {

class ServerStrip {
 public:
  // Uploads `picture` for drawing into `target`'s native window, clipped to
  // `clip` (in that window's coordinates). Null where the display is not X11
  // or its pixel layout is not the 32-bit one that QImage::Format_RGB32 has.
  static std::unique_ptr<ServerStrip> create(QWidget& target, const QImage& picture,
                                             const QRect& clip);
  ~ServerStrip();
  ServerStrip(const ServerStrip&) = delete;
  ServerStrip& operator=(const ServerStrip&) = delete;

  // Copies the part of the picture that starts at (`sourceX`, 0) to the
  // rectangle `to` of the native window and sends the request at once.
  void show(int sourceX, const QRect& to);
  const QRect& clip() const { return clip_; }

 private:
  ServerStrip(void* connection, std::uint32_t window, std::uint32_t pixmap, std::uint32_t gc,
              QRect clip);
  void* connection_;
  std::uint32_t window_;
  std::uint32_t pixmap_;
  std::uint32_t gc_;
  QRect clip_;
};

}  // namespace qinglan::ui::qt
