// The whole program put together: the window model on Qt, every subsystem's
// handlers bound to the descriptions' handler ids, the shared texts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/program_handlers.h"
#include "config/build_settings.h"
#include "config/shared_texts.h"
#include "ui/handler_table.h"
#include "ui/qt/qt_window_model.h"

namespace qinglan::app {

// Where the program meets the outside world; tests point it elsewhere.
struct Environment {
  std::string textServer = settings::text_server;
  std::filesystem::path skinDirectory;  // empty: beside the executable
  ui::qt::Seams seams;                  // unset members: the real ones
};

class Program {
 public:
  // Needs the QApplication.
  explicit Program(const Environment& environment = {});
  ~Program();
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Loads 主窗口, the start-up window, without modality.
  void start();

  const ui::HandlerTable& handlers() const { return handlers_; }
  ui::qt::QtWindowModel& model() { return *model_; }
  const config::SharedTexts& texts() const { return texts_; }

 private:
  ui::HandlerTable handlers_;
  config::SharedTexts texts_;
  std::unique_ptr<ui::qt::QtWindowModel> model_;
  std::unique_ptr<ProgramHandlers> parts_;  // before the model goes: they hold it
};

}  // namespace qinglan::app
