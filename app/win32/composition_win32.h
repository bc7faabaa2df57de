// The whole program put together on Windows: the window model on native
// Win32 controls with the system's browser control and the waveOut sound,
// and the same handlers, texts and start-up as everywhere else.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/program_handlers.h"
#include "config/build_settings.h"
#include "config/shared_texts.h"
#include "ui/handler_table.h"
#include "ui/win32/win32_window_model.h"

namespace qinglan::app {

// Where the program meets the outside world; tests point it elsewhere.
struct Environment {
  std::string textServer = settings::text_server;
  std::filesystem::path skinDirectory;  // empty: beside the executable
  ui::win32::Seams seams;               // unset members: the real ones
};

class Program {
 public:
  // On the user-interface thread, with OLE initialised (OleInitialize).
  explicit Program(const Environment& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads 主窗口, the start-up window, without modality.
  void start();

  const ui::HandlerTable& handlers() const { return handlers_; }
  ui::win32::Win32WindowModel& model() { return *model_; }
  const config::SharedTexts& texts() const { return texts_; }

 private:
  ui::HandlerTable handlers_;
  config::SharedTexts texts_;
  std::unique_ptr<ui::win32::Win32WindowModel> model_;
  std::unique_ptr<ProgramHandlers> parts_;  // before the model goes: they hold it
};

}  // namespace qinglan::app
