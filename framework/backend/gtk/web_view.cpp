// Signal handlers of the web context, the content manager and the web view.
#include "framework/backend/gtk/gtk_backend.hpp"

#include <cstring>
#include <string>

namespace fw::backend::gtk {
namespace {

// Answers one script message; owns its references to the reply and the page's script context.
class ScriptMessageReply final : public MessageReply {
 public:
  ScriptMessageReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~ScriptMessageReply() override {
    webkit_script_message_reply_unref(reply_);
    g_object_unref(context_);
  }
  // The text is copied so that jsc_value_new_string gets a NUL-terminated string; this function's
  // own reference to the JS value is dropped once the value has been handed to the reply.
  void send(std::string_view text) override {
    const std::string copy(text);
    JSCValue* value = jsc_value_new_string(context_, copy.c_str());
    webkit_script_message_reply_return_value(reply_, value);
    g_object_unref(value);
  }

 private:
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

// Fails with "not found" for any address not under the scheme's localhost prefix, or while no page
// events are set; otherwise it hands the path to serve_asset and answers with status 200, the
// asset's body and its content type.
void serve_request(WebKitURISchemeRequest* request, gpointer data) {
  auto* backend = static_cast<GtkBackend*>(data);
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  if (!backend->events() || !backend->is_local(uri)) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // The path as the request carries it (still percent-encoded); the asset server decodes it.
  const std::string prefix = backend->webview_options().scheme + "://localhost";
  std::string path(uri + prefix.size());
  if (auto cut = path.find_first_of("?#"); cut != std::string::npos) path.resize(cut);
  Asset asset = backend->events()->serve_asset(path);

  // The body moves to the heap so that the GBytes can point at it without a copy; the free
  // function deletes the string when the last reference to the bytes is dropped, which can be
  // after this function returns.
  auto* body = new std::string(std::move(asset.body));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer p) { delete static_cast<std::string*>(p); }, body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, gint64(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, asset.content_type.c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Returns FALSE for a value that is not a string, or while no events or no view exist, so the
// message is not handled here; TRUE means the reply will be sent later through the
// ScriptMessageReply.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply, gpointer data) {
  auto* backend = static_cast<GtkBackend*>(data);
  if (!backend->events() || !backend->view() || !jsc_value_is_string(value)) return FALSE;
  gchar* text = jsc_value_to_string(value);
  std::string message(text ? text : "");
  g_free(text);
  // The view's current address decides the flag: true only when the shown page is on the
  // application's scheme at localhost.
  const bool local = backend->is_local(webkit_web_view_get_uri(backend->view()));
  backend->events()->message(backend->webview_options().label, std::move(message), local,
                             std::make_unique<ScriptMessageReply>(reply, jsc_value_get_context(value)));
  return TRUE;
}

// Only the commit step of a load is reported, once for each new document, under the configured web
// view label.
void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* backend = static_cast<GtkBackend*>(data);
  if (event == WEBKIT_LOAD_COMMITTED && backend->events())
    backend->events()->document_committed(backend->webview_options().label);
}

// Every other decision type returns FALSE and is left to WebKit's default handling.
gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
  // Links that ask for a new window never open one: the opener's click script sends them to the desktop.
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

// When a script closes the view, its top-level window is destroyed; the destroy handler set up in
// open_window_impl then runs window_closed, which ends the loop.
void on_close(WebKitWebView* view, gpointer) {
  if (GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(view)); window && gtk_widget_is_toplevel(window))
    gtk_widget_destroy(window);
}

}  // namespace

// The backend is passed as a bare pointer with no destroy notify, so it has to outlive the web
// context.
void connect_scheme(WebKitWebContext* context, GtkBackend* backend) {
  webkit_web_context_register_uri_scheme(context, backend->webview_options().scheme.c_str(), serve_request, backend,
                                         nullptr);
}

void connect_content_manager(WebKitUserContentManager* content, GtkBackend* backend) {
  // The detail after "::" limits the handler to the channel open_window_impl registers; channel
  // "ipc" gives "script-message-with-reply-received::ipc".
  const std::string signal = "script-message-with-reply-received::" + backend->webview_options().message_channel;
  g_signal_connect(content, signal.c_str(), G_CALLBACK(on_message), backend);
}

void connect_view(WebKitWebView* view, GtkBackend* backend) {
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), backend);
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), backend);
  g_signal_connect(view, "close", G_CALLBACK(on_close), backend);
}

}  // namespace fw::backend::gtk
