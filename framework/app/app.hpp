#pragma once
// A built application: run() creates the window "main", runs the setup hook, serves the page and returns the
// event loop's exit status once the loop has ended and every plug-in's on_exit has run.

#include "framework/plugin_api/app_handle.hpp"

#include <memory>

namespace fw {

class AppCore;

class App {
 public:
  explicit App(std::unique_ptr<AppCore> core);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  int run();
  AppHandle handle() const;

 private:
  std::unique_ptr<AppCore> core_;
};

}  // namespace fw
