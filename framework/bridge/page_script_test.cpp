// The bridge script as the host composes it for a run, run in JavaScriptCore (the web view's script engine) on
// a fake message channel: the run's channel, global name, key, nesting limit and unanswered-call text reach it.
// What the script does with them is tested by page_script_test.mjs.
#include "framework/bridge/page_script.hpp"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

// Runs `script` in `context` (pending promise jobs run before this returns) and answers its value as a text.
std::string run(JSCContext* context, const std::string& script) {
  JSCValue* value = jsc_context_evaluate(context, script.c_str(), static_cast<gssize>(script.size()));
  if (JSCException* exception = jsc_context_get_exception(context)) {
    ADD_FAILURE() << "script threw: " << jsc_exception_get_message(exception);
    jsc_context_clear_exception(context);
  }
  gchar* text = jsc_value_to_string(value);
  std::string out = text ? text : "";
  g_free(text);
  g_object_unref(value);
  return out;
}

TEST(PageScript, TheRunsSettingsReachTheScript) {
  JSCContext* context = jsc_context_new();
  // Every text posted on the channel "bridge" is kept; the host releases each reply unanswered.
  run(context, R"js(
    var window = globalThis;
    var posted = [];
    window.webkit = { messageHandlers: { bridge: { postMessage: function (text) {
      posted.push(text);
      return Promise.resolve(undefined);
    } } } };
    window.crypto = { getRandomValues: function (bytes) { return bytes; } };
  )js");
  run(context, bridge_page_script("k'3y\\", "bridge", "__bridge__"));
  run(context, R"js(
    var released, deep;
    function nested(levels) { var v = 1; for (var i = 0; i < levels; i++) v = [v]; return v; }
    window.__bridge__.invoke('c').then(null, function (e) { released = e; });
    window.__bridge__.invoke('c', nested(128)).then(null, function (e) { deep = e; });
  )js");
  EXPECT_EQ(run(context, "JSON.parse(posted[0]).key"), "k'3y\\");
  EXPECT_EQ(run(context, "posted.length"), "1");
  EXPECT_EQ(run(context, "released"), unanswered_text("c"));
  EXPECT_EQ(run(context, "deep"), "Command c not sent: its arguments are nested deeper than 127 levels");
  g_object_unref(context);
}

}  // namespace
}  // namespace fw
