#pragma once
// The desktop toolkit as the framework sees it, for tests: no window opens, posted tasks run at once, and the
// window facts (state, monitors, cursor) are what the test sets.

#include "framework/backend/backend.hpp"

namespace fw::testing {

class FakeBackend : public backend::Backend {
 public:
  backend::WindowState state;  // the window "main"; other labels have none
  int toggles = 0;             // calls of toggle_maximize

  Result<void, std::string> open_window(const backend::WindowOptions&, const backend::WebViewOptions&,
                                        backend::PageEvents&) override {
    return {};
  }
  int run() override { return 0; }
  void quit(int) override {}
  void post(std::function<void()> task) override { task(); }
  void evaluate_script(std::string_view, std::string) override {}
  Result<void, std::string> open_with_default_handler(std::string_view) override { return {}; }
  std::optional<backend::WindowState> window_state(std::string_view label) const override {
    if (label != "main") return std::nullopt;
    return state;
  }
  std::optional<backend::Monitor> current_monitor(std::string_view) const override { return monitor(); }
  std::optional<backend::Monitor> primary_monitor() const override { return monitor(); }
  std::optional<backend::Monitor> monitor_at(backend::Position) const override { return std::nullopt; }
  std::vector<backend::Monitor> monitors() const override { return {monitor(), monitor()}; }
  std::optional<backend::Position> cursor_position() const override { return backend::Position{3, 4}; }
  void toggle_maximize(std::string_view) override { ++toggles; }

  // The one kind of monitor there is: "screen", 1920x1080 with a 1920x1040 work area.
  static backend::Monitor monitor() {
    backend::Monitor m;
    m.name = "screen";
    m.size = {1920, 1080};
    m.work_size = {1920, 1040};
    return m;
  }
};

}  // namespace fw::testing
