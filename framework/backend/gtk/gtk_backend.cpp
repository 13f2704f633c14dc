#include "framework/backend/gtk/gtk_backend.hpp"

#include "framework/backend/termination_signals.hpp"

#include <gio/gio.h>
#include <glib-unix.h>

#include <csignal>

#include <utility>

namespace fw::backend {

base::Result<std::unique_ptr<Backend>, std::string> make_backend(const BackendOptions& options) {
  if (!options.application_name.empty()) g_set_prgname(options.application_name.c_str());
  if (!gtk_init_check(nullptr, nullptr)) return base::err(std::string("cannot open a display for the window"));
  return std::unique_ptr<Backend>(new gtk::GtkBackend(options));
}

}  // namespace fw::backend

namespace fw::backend::gtk {
namespace {

struct PostedTask {
  std::function<void()> task;
};

gboolean run_posted(gpointer data) {
  auto* posted = static_cast<PostedTask*>(data);
  if (posted->task) posted->task();
  return G_SOURCE_REMOVE;
}

void drop_posted(gpointer data) { delete static_cast<PostedTask*>(data); }

GdkPixbuf* pixbuf_from(const Icon& icon) {
  if (icon.width == 0 || icon.height == 0 || icon.rgba.size() != std::size_t(icon.width) * icon.height * 4)
    return nullptr;
  GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, int(icon.width), int(icon.height),
                                                int(icon.width) * 4);
  g_bytes_unref(bytes);
  return pixbuf;
}

}  // namespace

GtkBackend::GtkBackend(BackendOptions options) : options_(std::move(options)) {
  loop_ = g_main_loop_new(nullptr, FALSE);
}

GtkBackend::~GtkBackend() {
  // The toolkit objects live until the process ends; only the loop is ours to release.
  if (loop_) g_main_loop_unref(loop_);
}

bool GtkBackend::is_local(const char* uri) const {
  if (!uri) return false;
  const std::string prefix = webview_options_.scheme + "://localhost/";
  return std::string_view(uri).substr(0, prefix.size()) == prefix;
}

base::Result<void, std::string> GtkBackend::open_window_impl(const WindowOptions& window, const WebViewOptions& webview,
                                                             PageEvents& events) {
  if (window_) return base::err(std::string("the window is already open"));
  events_ = &events;
  webview_options_ = webview;
  window_label_ = window.label;

  if (window.default_icon) {
    if (GdkPixbuf* icon = pixbuf_from(*window.default_icon)) {
      gtk_window_set_default_icon(icon);
      g_object_unref(icon);
    }
  }

  // Ephemeral: WebKit keeps caches, cookies and storage in memory and writes nothing in the user's home.
  context_ = webkit_web_context_new_ephemeral();
  connect_scheme(context_, this);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, webview.scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, webview.scheme.c_str());

  content_ = webkit_user_content_manager_new();
  for (const std::string& source : webview.document_start_scripts) {
    WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content_, script);
    webkit_user_script_unref(script);
  }
  connect_content_manager(content_, this);
  if (!webkit_user_content_manager_register_script_message_handler_with_reply(content_, webview.message_channel.c_str(),
                                                                              nullptr))
    return base::err("cannot register the message channel " + webview.message_channel);

#ifdef FW_AUTOMATION
  if (options_.automation) set_up_automation();
#endif

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), window.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), window.width, window.height);
  gtk_window_set_resizable(GTK_WINDOW(window_), window.resizable);
  gtk_window_set_deletable(GTK_WINDOW(window_), window.closable);
  gtk_window_set_decorated(GTK_WINDOW(window_), window.decorations);
  gtk_window_set_accept_focus(GTK_WINDOW(window_), window.focus);
  gtk_window_set_keep_above(GTK_WINDOW(window_), window.always_on_top);
  if (window.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  if (window.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
  g_signal_connect_swapped(window_, "destroy", G_CALLBACK(+[](GtkBackend* self) { self->window_closed(); }), this);

  view_ = create_view();
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));

  const std::string address = webview.scheme + "://localhost" + webview.start_path;
  webkit_web_view_load_uri(view_, address.c_str());
  if (window.visible) {
    gtk_widget_show_all(window_);
    if (window.focus) gtk_window_present(GTK_WINDOW(window_));
  }
  return {};
}

WebKitWebView* GtkBackend::create_view() {
#ifdef FW_AUTOMATION
  const gboolean automated = options_.automation ? TRUE : FALSE;
#else
  const gboolean automated = FALSE;
#endif
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager",
                                            content_, "is-controlled-by-automation", automated, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  // The rest stays at WebKit's defaults. The document-viewer cache model, no back/forward cache, and WebGL, Web
  // Audio, media, storage and site quirks switched off were measured: the processes' private memory and CPU
  // time up to the settled page did not change, since WebKit sets none of them up before a page uses them.
  // Hardware acceleration off more than halves both, but only where GL is rendered in software, and it
  // changes the page's pixels.
  connect_view(view, this);
  return view;
}

#ifdef FW_AUTOMATION
void GtkBackend::set_up_automation() {
  webkit_web_context_set_automation_allowed(context_, TRUE);
  g_signal_connect(context_, "automation-started",
                   G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, GtkBackend* self) {
                     WebKitApplicationInfo* info = webkit_application_info_new();
                     webkit_application_info_set_name(info, self->options_.application_name.c_str());
                     webkit_automation_session_set_application_info(session, info);
                     webkit_application_info_unref(info);
                     // The session drives the application's own view; it may ask for it once.
                     g_signal_connect(
                         session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, GtkBackend* backend) { return backend->view_; }),
                         self);
                     g_signal_connect_swapped(session, "will-close",
                                              G_CALLBACK(+[](GtkBackend* backend) { backend->quit(0); }), self);
                   }),
                   this);
}
#endif

void GtkBackend::window_closed() {
  window_ = nullptr;
  view_ = nullptr;
  quit(status_);
}

int GtkBackend::run_impl() {
  // The end of the desktop session (SIGTERM), an interrupt (SIGINT) or a closed terminal (SIGHUP) ends the
  // loop the way closing the window does, so the application exits normally and saves what it holds. One the
  // process was started with ignored stays ignored.
  for (int signal : kTerminationSignals) {
    if (is_ignored(signal)) continue;
    g_unix_signal_add(
        signal,
        +[](gpointer self) -> gboolean {
          static_cast<GtkBackend*>(self)->quit(0);
          return G_SOURCE_CONTINUE;
        },
        this);
  }
  // One that came during set-up was only recorded; looked at after the handlers above replaced the recording
  // one, so that none falls between the two.
  if (early_termination_signal() != 0) quit(0);
  if (!quitting_) g_main_loop_run(loop_);
  return status_;
}

void GtkBackend::quit(int status) {
  post([this, status] {
    if (quitting_) return;
    quitting_ = true;
    status_ = status;
    g_main_loop_quit(loop_);
  });
}

void GtkBackend::post(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new PostedTask{std::move(task)}, drop_posted);
}

void GtkBackend::evaluate_script_impl(std::string_view webview, std::string script) {
  if (!view_ || webview != webview_options_.label) return;
  webkit_web_view_evaluate_javascript(view_, script.data(), gssize(script.size()), nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

base::Result<void, std::string> GtkBackend::open_with_default_handler_impl(std::string_view url) {
  const std::string address(url);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri(address.c_str(), nullptr, &error)) {
    std::string text = error ? error->message : "no default application";
    if (error) g_error_free(error);
    return base::err(std::move(text));
  }
  return {};
}

void GtkBackend::toggle_maximize_impl(std::string_view label) {
  if (!window_ || label != window_label_) return;
  if (gtk_window_is_maximized(GTK_WINDOW(window_)))
    gtk_window_unmaximize(GTK_WINDOW(window_));
  else
    gtk_window_maximize(GTK_WINDOW(window_));
}

}  // namespace fw::backend::gtk
