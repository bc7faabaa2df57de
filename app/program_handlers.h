// Every subsystem's handlers, bound to the descriptions' handler ids: the
// same on every platform. A platform's composition gives the window model and
// the few pieces that are its own.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "app/skin.h"
#include "binding/window_system.h"
#include "config/shared_texts.h"
#include "ui/description.h"
#include "ui/handler_table.h"
#include "ui/window_model.h"
#include "web/system_browser.h"

namespace qinglan::app {

struct PlatformPieces {
  ApplySkinLook applySkin;
  std::unique_ptr<binding::WindowSystem> windowSystem;
  std::unique_ptr<web::SystemBrowser> systemBrowser;
};

class ProgramHandlers {
 public:
  // skinDirectory empty: beside the executable; optionsFile empty: the
  // user's own options file.
  ProgramHandlers(ui::WindowModel& model, config::SharedTexts& texts, const std::string& textServer,
                  const std::filesystem::path& skinDirectory, const std::string& optionsFile,
                  PlatformPieces pieces);
  ~ProgramHandlers();
  ProgramHandlers(const ProgramHandlers&) = delete;
  ProgramHandlers& operator=(const ProgramHandlers&) = delete;

  void bind(ui::HandlerTable& handlers);

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

// The pictures the window descriptions name.
std::span<const std::uint8_t> asset_bytes(ui::Asset asset);

}  // namespace qinglan::app
