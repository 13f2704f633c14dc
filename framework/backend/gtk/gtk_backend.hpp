#pragma once
// The GTK 3 + WebKitGTK 4.1 backend: one GtkWindow holding one WebKitWebView whose pages come from the
// application's own scheme, an ephemeral web context, and a script message channel answered with replies.

#include "framework/backend/backend.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace fw::backend::gtk {

class GtkBackend final : public Backend {
 public:
  explicit GtkBackend(BackendOptions options);
  ~GtkBackend() override;

  void quit(int status) override;
  void post(std::function<void()> task) override;

  // Used by the signal handlers of web_view.cpp.
  PageEvents* events() const { return events_; }
  const WebViewOptions& webview_options() const { return webview_options_; }
  WebKitWebView* view() const { return view_; }
  bool is_local(const char* uri) const;
  void window_closed();

 private:
  base::Result<void, std::string> open_window_impl(const WindowOptions& window, const WebViewOptions& webview,
                                                   PageEvents& events) override;
  int run_impl() override;
  void evaluate_script_impl(std::string_view webview, std::string script) override;
  base::Result<void, std::string> open_with_default_handler_impl(std::string_view url) override;
  std::optional<WindowState> window_state_impl(std::string_view label) const override;
  std::optional<Monitor> current_monitor_impl(std::string_view label) const override;
  std::optional<Monitor> primary_monitor_impl() const override;
  std::optional<Monitor> monitor_at_impl(Position point) const override;
  std::vector<Monitor> monitors_impl() const override;
  std::optional<Position> cursor_position_impl() const override;
  void toggle_maximize_impl(std::string_view label) override;

  WebKitWebView* create_view();
#ifdef FW_AUTOMATION
  void set_up_automation();
#endif

  BackendOptions options_;
  WebViewOptions webview_options_;
  std::string window_label_;
  PageEvents* events_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  WebKitUserContentManager* content_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  GMainLoop* loop_ = nullptr;
  int status_ = 0;
  bool quitting_ = false;
};

// Wires the web context's scheme, the content manager's message channel and the view's signals (web_view.cpp).
void connect_scheme(WebKitWebContext* context, GtkBackend* backend);
void connect_content_manager(WebKitUserContentManager* content, GtkBackend* backend);
void connect_view(WebKitWebView* view, GtkBackend* backend);

// Monitor description from GDK (window_state.cpp).
Monitor describe_monitor(GdkMonitor* monitor);

}  // namespace fw::backend::gtk
