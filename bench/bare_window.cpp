// The baseline of the start-up benchmark: the least a WebKitGTK program needs to show the same page the same
// way (an 800x600 window, an ephemeral context, the page served from a custom scheme out of memory, one
// message channel with replies). Usage: bare_window <dist directory> [probe script file]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace {

std::map<std::string, std::string> files;  // "/index.html" -> bytes
std::string dist;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* content_type(const std::string& path) {
  if (g_str_has_suffix(path.c_str(), ".js")) return "text/javascript";
  if (g_str_has_suffix(path.c_str(), ".css")) return "text/css";
  if (g_str_has_suffix(path.c_str(), ".svg")) return "image/svg+xml";
  return "text/html";
}

void serve(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path.empty() || path == "/") path = "/index.html";
  auto found = files.find(path);
  if (found == files.end()) {
    std::string body = read_file(dist + path);
    if (body.empty()) path = "/index.html", body = read_file(dist + path);
    found = files.emplace(path, std::move(body)).first;
  }
  GBytes* bytes = g_bytes_new_static(found->second.data(), found->second.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(found->second.size()));
  webkit_uri_scheme_response_set_content_type(response, content_type(path));
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer) {
  if (gchar* text = jsc_value_to_string(value); g_str_has_prefix(text, "probe:")) {
    fprintf(stderr, "%s\n", text);
    g_free(text);
    return FALSE;
  } else {
    g_free(text);
  }
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  fprintf(stderr, "probe:call %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
  JSCValue* answer = jsc_value_new_string(jsc_value_get_context(value), "1null");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  return TRUE;
}

// A stand-in for the bridge script: the same global, answering every call with null.
constexpr const char* kBridge = R"js(
(function () {
  var channel = window.webkit.messageHandlers.quorvane;
  var post = channel.postMessage.bind(channel);
  var next = 1, callbacks = new Map();
  function invoke(cmd, args) {
    return post(JSON.stringify({ cmd: cmd, args: args || {} })).then(function (a) { return JSON.parse(a.slice(1)); });
  }
  window.__QUORVANE__ = Object.freeze({
    invoke: invoke,
    transformCallback: function (fn) { var id = next++; callbacks.set(id, fn); return id; },
    unregisterCallback: function (id) { callbacks.delete(id); },
  });
})();
)js";

void add_script(WebKitUserContentManager* content, const std::string& source) {
  WebKitUserScript* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: bare_window <dist directory> [probe script]\n");
    return 2;
  }
  dist = argv[1];
  gtk_init(nullptr, nullptr);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_web_context_register_uri_scheme(context, "quorvane", serve, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "quorvane");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "quorvane");

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (argc > 2) add_script(content, read_file(argv[2]));
  add_script(content, kBridge);
  g_signal_connect(content, "script-message-with-reply-received::quorvane", G_CALLBACK(on_message), nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "quorvane", nullptr);

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "Quorvane");
  gtk_window_set_default_size(GTK_WINDOW(window), 800, 600);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  auto* view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, "quorvane://localhost/");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
