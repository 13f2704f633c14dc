#pragma once
// The desktop toolkit as the framework sees it, for tests: no window opens, posted tasks run at once, and the
// window facts (state, monitors, cursor) are what the test sets.

#include "framework/backend/backend.hpp"

namespace fw::testing {

class FakeBackend : public backend::Backend {
 public:
  backend::WindowState state;  // the window "main"; other labels have none
  int toggles = 0;             // calls of toggle_maximize

  void quit(int) override {}
  void post(std::function<void()> task) override { task(); }

  // The one kind of monitor there is: "screen", 1920x1080 with a 1920x1040 work area.
  static backend::Monitor monitor() {
    backend::Monitor m;
    m.name = "screen";
    m.size = {1920, 1080};
    m.work_size = {1920, 1040};
    return m;
  }

 protected:
  base::Result<void, std::string> open_window_impl(const backend::WindowOptions&, const backend::WebViewOptions&,
                                                   backend::PageEvents&) override {
    return {};
  }
  int run_impl() override { return 0; }
  void evaluate_script_impl(std::string_view, std::string) override {}
  base::Result<void, std::string> open_with_default_handler_impl(std::string_view) override { return {}; }
  std::optional<backend::WindowState> window_state_impl(std::string_view label) const override {
    if (label != "main") return std::nullopt;
    return state;
  }
  std::optional<backend::Monitor> current_monitor_impl(std::string_view) const override { return monitor(); }
  std::optional<backend::Monitor> primary_monitor_impl() const override { return monitor(); }
  std::optional<backend::Monitor> monitor_at_impl(backend::Position) const override { return std::nullopt; }
  std::vector<backend::Monitor> monitors_impl() const override { return {monitor(), monitor()}; }
  std::optional<backend::Position> cursor_position_impl() const override { return backend::Position{3, 4}; }
  void toggle_maximize_impl(std::string_view) override { ++toggles; }
};

}  // namespace fw::testing
