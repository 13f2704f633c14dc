#pragma once
// The seam between the application and the desktop toolkit: one window holding one web view, the event loop,
// and the few desktop services the application uses. framework/backend/gtk/ implements it with GTK 3 and
// WebKitGTK; no other part of the program includes toolkit headers.

#include "base/core/result.hpp"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace fw::backend {

struct Icon {
  unsigned width = 0;
  unsigned height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, row by row
};

// A top-level window. Settings not listed keep the toolkit's defaults.
struct WindowOptions {
  std::string label = "main";
  std::string title;
  int width = 800;
  int height = 600;
  bool resizable = true;
  bool closable = true;
  bool decorations = true;
  bool visible = true;
  bool focus = true;
  bool fullscreen = false;
  bool maximized = false;
  bool always_on_top = false;
  std::optional<Icon> default_icon;  // set as the default icon of every window
};

// The web view that fills the window. Pages are served from "<scheme>://localhost/<path>"; the application
// names its scheme and message channel.
struct WebViewOptions {
  std::string label = "main";
  std::string scheme;
  std::string start_path = "/";
  std::string message_channel;                      // window.webkit.messageHandlers.<channel>.postMessage(text)
  std::vector<std::string> document_start_scripts;  // top frame only, in this order, before the page's own
};

struct Asset {
  std::string body;
  std::string content_type;
};

// The slot through which one page message is answered. Used and destroyed on the UI thread only.
class MessageReply {
 public:
  virtual ~MessageReply() = default;
  // Resolves the page's postMessage promise with this text.
  virtual void send(std::string_view text) = 0;
};

// What the web view asks of the application. Called on the UI thread.
class PageEvents {
 public:
  virtual ~PageEvents() = default;
  virtual Asset serve_asset(std::string_view path) = 0;
  // A new document was committed in the web view (first load, reload, navigation).
  virtual void document_committed(std::string_view webview) = 0;
  // A text posted on the message channel. `local` is true when the web view shows the application's own scheme.
  virtual void message(std::string_view webview, std::string text, bool local, std::unique_ptr<MessageReply> reply) = 0;
};

struct Size {
  std::int64_t width = 0;
  std::int64_t height = 0;
};
struct Position {
  std::int64_t x = 0;
  std::int64_t y = 0;
};

struct Monitor {
  std::string name;
  Position position;  // physical pixels
  Size size;          // physical pixels
  Position work_position;
  Size work_size;
  double scale_factor = 1.0;
};

// A snapshot of a window, sizes and positions in physical pixels.
struct WindowState {
  std::string title;
  Size inner_size;
  Size outer_size;
  Position inner_position;
  Position outer_position;
  double scale_factor = 1.0;
  bool visible = false;
  bool focused = false;
  bool maximized = false;
  bool minimized = false;
  bool fullscreen = false;
  bool decorated = true;
  bool resizable = true;
  bool closable = true;
  bool enabled = true;
  bool always_on_top = false;
  bool dark_theme = false;
};

// Thread rules: the backend is made on the UI thread, the thread that then runs its event loop. quit, post and
// run_on_ui_thread may be called from any thread; every other method only on the UI thread, which builds with
// FW_THREAD_CHECKS (the test builds) check: a call on another thread ends the process. Each backend implements
// the protected *_impl methods; the rules live here, once.
class Backend {
 public:
  virtual ~Backend() = default;
  Backend(const Backend&) = delete;
  Backend& operator=(const Backend&) = delete;

  // Creates the window and its web view and starts loading the start page. Before run().
  base::Result<void, std::string> open_window(const WindowOptions& window, const WebViewOptions& webview,
                                              PageEvents& events) {
    expect_ui_thread();
    return open_window_impl(window, webview, events);
  }

  // Runs the event loop until quit() or the window closes; returns the exit status (0 unless quit says else).
  int run() {
    expect_ui_thread();
    return run_impl();
  }
  // Ends the event loop with `status`. Any thread.
  virtual void quit(int status) = 0;
  // Runs `task` on the UI thread, after what is already queued there. Any thread.
  virtual void post(std::function<void()> task) = 0;

  // True on the UI thread.
  bool on_ui_thread() const { return std::this_thread::get_id() == ui_thread_; }
  // Runs `task` on the UI thread: at once when called there, else posted. Any thread.
  void run_on_ui_thread(std::function<void()> task) {
    if (on_ui_thread())
      task();
    else
      post(std::move(task));
  }

  // Runs a script in the web view's current document.
  void evaluate_script(std::string_view webview, std::string script) {
    expect_ui_thread();
    evaluate_script_impl(webview, std::move(script));
  }
  // Opens an address with the desktop's default handler (no shell involved).
  base::Result<void, std::string> open_with_default_handler(std::string_view url) {
    expect_ui_thread();
    return open_with_default_handler_impl(url);
  }

  // Window getters and the one window action the page may ask for.
  std::optional<WindowState> window_state(std::string_view label) const {
    expect_ui_thread();
    return window_state_impl(label);
  }
  std::optional<Monitor> current_monitor(std::string_view label) const {
    expect_ui_thread();
    return current_monitor_impl(label);
  }
  std::optional<Monitor> primary_monitor() const {
    expect_ui_thread();
    return primary_monitor_impl();
  }
  std::optional<Monitor> monitor_at(Position point) const {
    expect_ui_thread();
    return monitor_at_impl(point);
  }
  std::vector<Monitor> monitors() const {
    expect_ui_thread();
    return monitors_impl();
  }
  std::optional<Position> cursor_position() const {
    expect_ui_thread();
    return cursor_position_impl();
  }
  void toggle_maximize(std::string_view label) {
    expect_ui_thread();
    toggle_maximize_impl(label);
  }

 protected:
  // The calling thread becomes the UI thread.
  Backend() = default;

  virtual base::Result<void, std::string> open_window_impl(const WindowOptions& window, const WebViewOptions& webview,
                                                           PageEvents& events) = 0;
  virtual int run_impl() = 0;
  virtual void evaluate_script_impl(std::string_view webview, std::string script) = 0;
  virtual base::Result<void, std::string> open_with_default_handler_impl(std::string_view url) = 0;
  virtual std::optional<WindowState> window_state_impl(std::string_view label) const = 0;
  virtual std::optional<Monitor> current_monitor_impl(std::string_view label) const = 0;
  virtual std::optional<Monitor> primary_monitor_impl() const = 0;
  virtual std::optional<Monitor> monitor_at_impl(Position point) const = 0;
  virtual std::vector<Monitor> monitors_impl() const = 0;
  virtual std::optional<Position> cursor_position_impl() const = 0;
  virtual void toggle_maximize_impl(std::string_view label) = 0;

 private:
  void expect_ui_thread() const {
#ifdef FW_THREAD_CHECKS
    if (!on_ui_thread()) {
      std::fputs("a UI-thread method of the backend was called on another thread\n", stderr);
      std::abort();
    }
#endif
  }

  std::thread::id ui_thread_ = std::this_thread::get_id();
};

struct BackendOptions {
  std::string application_name;  // program name given to the toolkit
  bool automation = false;       // allow a WebDriver session to drive the web view (test builds only)
};

// Starts the toolkit. Fails when it cannot run here (for example, no display).
base::Result<std::unique_ptr<Backend>, std::string> make_backend(const BackendOptions& options);

}  // namespace fw::backend
