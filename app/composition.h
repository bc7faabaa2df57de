// The whole program put together: the platform's window model (Qt widgets,
// or native Win32 controls with the system's browser control), every
// subsystem's handlers bound to the descriptions' handler ids, the shared
// texts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/program_handlers.h"
#include "config/build_settings.h"
#include "config/shared_texts.h"
#include "ui/handler_table.h"
// PlatformWindowModel and PlatformSeams, from the platform's folder
// (app/qt/ or app/win32/), which the build puts on the include path.
#include "platform_window_model.h"

namespace qinglan::app {

// Where the program meets the outside world; tests point it elsewhere.
struct Environment {
  std::string textServer = settings::text_server;
  std::filesystem::path skinDirectory;  // empty: beside the executable
  PlatformSeams seams;                  // unset members: the real ones
  std::string optionsFile;              // UTF-8; empty: the user's own options file
};

class Program {
 public:
  // Needs the QApplication on Linux; on Windows the user-interface thread with
  // OLE initialised (OleInitialize).
  explicit Program(const Environment& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads 主窗口, the start-up window, without modality.
  void start();
  // From now on the process ends as soon as its last window has closed, as
  // the program's end command ends it, even while a handler still waits in
  // a fetch or a pause.
  void end_with_last_window();

  const ui::HandlerTable& handlers() const { return handlers_; }
  PlatformWindowModel& model() { return *model_; }
  const config::SharedTexts& texts() const { return texts_; }

 private:
  ui::HandlerTable handlers_;
  config::SharedTexts texts_;
  std::unique_ptr<PlatformWindowModel> model_;
  std::unique_ptr<ProgramHandlers> parts_;  // before the model goes: they hold it
};

}  // namespace qinglan::app
