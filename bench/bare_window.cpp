// The baseline of the window benchmarks: the least a WebKitGTK program needs to show the same page the same
// way (an 800x600 window, an ephemeral context, the page served from a custom scheme out of memory, one
// message channel with replies answering the page's start-up calls as the app does for a user who is signed
// out, a thread pool for the calls that go through one, a log file). Usage:
// bare_window <dist directory> [probe script file]
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

long long clock_ns(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The probe's marks, as the app keeps them: the arrival time of every call since the last "probe:flush".
std::vector<long long> call_times;
bool first_call_seen = false;

// Handles a probe mark; false when the text is not one.
bool probe_mark(const char* text) {
  if (g_str_has_prefix(text, "probe:flush")) {
    std::string line = std::string("probe:calls") + (text + strlen("probe:flush"));
    for (long long at : call_times) {
      line += ' ';  // appended apart: GCC 12 warns wrongly (-Wrestrict) on " " + std::string when optimising
      line += std::to_string(at);
    }
    fprintf(stderr, "%s\n", line.c_str());
    call_times.clear();
    return true;
  }
  if (!g_str_has_prefix(text, "probe:")) return false;
  fprintf(stderr, "%s\n", text);
  return true;
}

// How the app answers the calls its page makes at start for a user who is signed out (no ".account.dat"), and
// the probe's calls, so that the page runs the same code here as in the app up to the painted jobs list. `pool`:
// the app answers the call from its worker pool. A command not in the table is answered with null.
struct Answer {
  std::string_view command;
  bool pool;
  bool ok;
  const char* json;  // nullptr: a new resource id
};
constexpr Answer kAnswers[] = {
    {"plugin:app|name", false, true, "\"Quorvane\""},
    {"plugin:log|log", false, true, "null"},
    {"plugin:store|load", true, true, nullptr},         // the store opens empty
    {"plugin:store|get_store", true, true, "null"},     // no store of that name is open
    {"plugin:store|get", false, true, "[null,false]"},  // no stored token
    {"plugin:store|delete", false, true, "false"},
    // The page sends no token, as none is stored.
    {"get_profile", true, false,
     "\"invalid args `accessToken` for command `get_profile`: command get_profile missing required key "
     "accessToken\""},
};
constexpr Answer kOther = {"", false, true, "null"};

// The command of a call posted by the bridge below: {"cmd":"NAME",...}.
const Answer& answer_for(const char* text) {
  constexpr std::string_view kHead = "{\"cmd\":\"";
  std::string_view message(text);
  if (message.substr(0, kHead.size()) != kHead) return kOther;
  message.remove_prefix(kHead.size());
  const std::string_view command = message.substr(0, message.find('"'));
  for (const Answer& answer : kAnswers)
    if (answer.command == command) return answer;
  return kOther;
}

unsigned next_resource_id = 1;  // as the app's store numbers them

// "1" + the answer's JSON, or "0" + the error's JSON, as the app's bridge answers.
void reply(WebKitScriptMessageReply* reply, JSCContext* context, const Answer& answer) {
  const std::string json = answer.json ? answer.json : std::to_string(next_resource_id++);
  gchar* text = g_strconcat(answer.ok ? "1" : "0", json.c_str(), nullptr);
  JSCValue* value = jsc_value_new_string(context, text);
  g_free(text);
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

// A call answered on a worker thread: its reply waits on the UI thread's loop for the answer.
struct PoolCall {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  const Answer* answer;
};

gboolean answer_pool_call(gpointer data) {
  auto* call = static_cast<PoolCall*>(data);
  reply(call->reply, call->context, *call->answer);
  webkit_script_message_reply_unref(call->reply);
  g_object_unref(call->context);
  delete call;
  return G_SOURCE_REMOVE;
}

void run_pool_call(gpointer data, gpointer) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, answer_pool_call, data, nullptr);
}

GThreadPool* pool = nullptr;
FILE* log_file = nullptr;

// The least bridge: the calls answered from the app's worker pool go through the thread pool, a log call writes
// its text to standard output and the log file, every other call is answered at once.
gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* message_reply, gpointer) {
  gchar* text = jsc_value_to_string(value);
  if (probe_mark(text)) {
    g_free(text);
    return FALSE;
  }
  const long long now = clock_ns(CLOCK_REALTIME);
  if (!first_call_seen) {
    first_call_seen = true;
    fprintf(stderr, "probe:first-call %lld %lld\n", now, clock_ns(CLOCK_PROCESS_CPUTIME_ID));
  }
  call_times.push_back(now);
  JSCContext* context = jsc_value_get_context(value);
  const Answer& answer = answer_for(text);
  if (answer.pool) {
    webkit_script_message_reply_ref(message_reply);
    g_thread_pool_push(pool, new PoolCall{message_reply, JSC_CONTEXT(g_object_ref(context)), &answer}, nullptr);
  } else {
    if (answer.command == "plugin:log|log") {
      fprintf(stdout, "%s\n", text);
      fflush(stdout);
      if (log_file) fprintf(log_file, "%s\n", text), fflush(log_file);
    }
    reply(message_reply, context, answer);
  }
  g_free(text);
  return TRUE;
}

// A stand-in for the bridge script: the same global; an answer starting with "0" rejects the call.
constexpr const char* kBridge = R"js(
(function () {
  var channel = window.webkit.messageHandlers.quorvane;
  var post = channel.postMessage.bind(channel);
  var next = 1, callbacks = new Map();
  function invoke(cmd, args) {
    return post(JSON.stringify({ cmd: cmd, args: args || {} })).then(function (a) {
      var value = JSON.parse(a.slice(1));
      if (a.charAt(0) === '1') return value;
      throw value;
    });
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
  pool = g_thread_pool_new(run_pool_call, nullptr, gint(std::max(4u, std::thread::hardware_concurrency())), FALSE,
                           nullptr);
  gchar* log_path = g_build_filename(g_get_user_data_dir(), "bare_window.log", nullptr);
  log_file = fopen(log_path, "a");
  g_free(log_path);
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
