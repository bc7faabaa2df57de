/*
 * Uploads a picture into an X server pixmap once, then draws parts of it into a native window with
 * single CopyArea requests. create checks that the display is X11, that the window's depth is 24
 * or 32 with 32-bit little-endian pixels and that the size fits a request, and returns null
 * otherwise. It then creates the pixmap and a graphics context clipped to the given rectangle and
 * sends the rows. show copies from that pixmap, and the destructor frees both only while the same
 * connection is still the application's.
 */
#include "ui/qt/server_strip.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace qinglan::ui::qt {
namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

// True when the server stores pixels of `depth` as 32-bit little-endian words,
// the layout of QImage::Format_RGB32 on this machine.
bool hasRgb32Layout(xcb_connection_t* c, std::uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  // The server's byte order and the host's must both be least-significant-first, so Format_RGB32
  // scan lines can be sent unchanged.
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  if (QSysInfo::ByteOrder != QSysInfo::LittleEndian) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
    // The first pixmap format listed for this depth decides; a depth the server lists no format
    // for is refused.
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32;
  }
  return false;
}

bool fitsInRequest(int n) {
  // Requests carry sizes and coordinates in 16-bit fields; a value from 1 to 32767 fits both the
  // signed and the unsigned ones used below.
  return n > 0 && n <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

std::unique_ptr<ServerStrip> ServerStrip::create(QWidget& target, const QImage& picture,
                                                 const QRect& clip) {
  xcb_connection_t* c = x11Connection();
  if (!c || picture.isNull() || clip.isEmpty()) return nullptr;
  if (!fitsInRequest(picture.width()) || !fitsInRequest(picture.height())) return nullptr;
  const QImage pixels = picture.convertToFormat(QImage::Format_RGB32);
  const auto window = static_cast<xcb_window_t>(target.winId());

  // One round trip to learn the window's depth; xcb allocates the reply with malloc, so it is
  // released with free.
  xcb_get_geometry_reply_t* geometry =
      xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
  if (!geometry) return nullptr;
  const std::uint8_t depth = geometry->depth;
  std::free(geometry);
  if ((depth != 24 && depth != 32) || !hasRgb32Layout(c, depth)) return nullptr;

  const xcb_pixmap_t pixmap = xcb_generate_id(c);
  xcb_create_pixmap(c, depth, pixmap, window, static_cast<std::uint16_t>(pixels.width()),
                    static_cast<std::uint16_t>(pixels.height()));
  const xcb_gcontext_t gc = xcb_generate_id(c);
  const std::uint32_t noExposures = 0;
  // With graphics exposures off, copies through this context generate no expose events for the
  // client.
  xcb_create_gc(c, gc, pixmap, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);

  // Row by row in pieces that fit one request.
  const auto stride = static_cast<std::uint32_t>(pixels.bytesPerLine());
  // The maximum request length is counted in 4-byte units, and 64 bytes are left for the request
  // header. E.g. 262143 units give 1048508 bytes, so a picture 400 pixels wide (1600-byte stride)
  // goes 655 rows per request.
  const std::uint32_t maxBytes = xcb_get_maximum_request_length(c) * 4 - 64;
  // At least one row per request, even when a single row is over the limit.
  const int rowsPerRequest = std::max<int>(1, static_cast<int>(maxBytes / stride));
  for (int y = 0; y < pixels.height(); y += rowsPerRequest) {
    // The last piece takes the rows that are left, e.g. 700 rows at 655 per request go as 655 then
    // 45.
    const int rows = std::min(rowsPerRequest, pixels.height() - y);
    xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc,
                  static_cast<std::uint16_t>(pixels.width()), static_cast<std::uint16_t>(rows), 0,
                  static_cast<std::int16_t>(y), 0, depth, stride * static_cast<std::uint32_t>(rows),
                  pixels.constScanLine(y));
  }
  const xcb_rectangle_t area{
      static_cast<std::int16_t>(clip.x()), static_cast<std::int16_t>(clip.y()),
      static_cast<std::uint16_t>(clip.width()), static_cast<std::uint16_t>(clip.height())};
  // Clip origin 0,0 puts the rectangle in the window's coordinates; every later copy through gc is
  // limited to it.
  xcb_set_clip_rectangles(c, XCB_CLIP_ORDERING_UNSORTED, gc, 0, 0, 1, &area);
  xcb_flush(c);
  return std::unique_ptr<ServerStrip>(new ServerStrip(c, window, pixmap, gc, clip));
}

ServerStrip::ServerStrip(void* connection, std::uint32_t window, std::uint32_t pixmap,
                         std::uint32_t gc, QRect clip)
    : connection_(connection), window_(window), pixmap_(pixmap), gc_(gc), clip_(clip) {}

ServerStrip::~ServerStrip() {
  // The connection lives as long as the application; without it the server
  // has already dropped everything this client made.
  if (x11Connection() != connection_) return;
  auto* c = static_cast<xcb_connection_t*>(connection_);
  xcb_free_gc(c, gc_);
  xcb_free_pixmap(c, pixmap_);
  xcb_flush(c);
}

void ServerStrip::show(int sourceX, const QRect& to) {
  auto* c = static_cast<xcb_connection_t*>(connection_);
  // The source y is always 0, so the strip is addressed by x alone; a horizontal scroll changes
  // only sourceX.
  xcb_copy_area(c, pixmap_, window_, gc_, static_cast<std::int16_t>(sourceX), 0,
                static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()),
                static_cast<std::uint16_t>(to.width()), static_cast<std::uint16_t>(to.height()));
  xcb_flush(c);
}

}  // namespace qinglan::ui::qt
