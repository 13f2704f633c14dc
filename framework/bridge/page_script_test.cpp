// The bridge script run in JavaScriptCore, the web view's own script engine, on a fake message channel whose
// replies the test chooses.
#include "framework/bridge/page_script.hpp"

#include <jsc/jsc.h>

#include <gtest/gtest.h>

#include <string>

namespace fw {
namespace {

// A script context with a fake `window.webkit.messageHandlers.bridge`: every posted text is kept in `posted`
// and answered with the value of the global `answer` (undefined: the host released the reply unanswered).
class PageScriptRun {
 public:
  PageScriptRun() : context_(jsc_context_new()) {
    run(R"js(
      var window = globalThis;
      var posted = [];
      var answer;
      window.webkit = { messageHandlers: { bridge: { postMessage: function (text) {
        posted.push(text);
        return Promise.resolve(answer);
      } } } };
      window.crypto = { getRandomValues: function (bytes) { return bytes; } };
    )js");
    run(bridge_page_script("k3y", "bridge"));
  }
  ~PageScriptRun() { g_object_unref(context_); }
  PageScriptRun(const PageScriptRun&) = delete;
  PageScriptRun& operator=(const PageScriptRun&) = delete;

  // Runs `script` (pending promise jobs run before this returns) and answers its value as a text.
  std::string run(const std::string& script) {
    JSCValue* value = jsc_context_evaluate(context_, script.c_str(), static_cast<gssize>(script.size()));
    if (JSCException* exception = jsc_context_get_exception(context_)) {
      ADD_FAILURE() << "script threw: " << jsc_exception_get_message(exception);
      jsc_context_clear_exception(context_);
    }
    gchar* text = jsc_value_to_string(value);
    std::string out = text ? text : "";
    g_free(text);
    g_object_unref(value);
    return out;
  }

  // Calls invoke(<cmd>, <args>) with the host answering `answer`; answers how the call settled:
  // "resolved <JSON>", "rejected <text>", "rejected a <ErrorType>" or "pending".
  std::string settle(const std::string& answer, const std::string& cmd, const std::string& args = "{}") {
    run("answer = " + answer + "; var outcome = 'pending';");
    run("window.__QUORVANE__.invoke(" + cmd + ", " + args +
        ").then(function (v) { outcome = 'resolved ' + JSON.stringify(v); },"
        "       function (e) { outcome = 'rejected ' + (typeof e === 'string' ? e : 'a ' + e.constructor.name); });");
    return run("outcome");
  }

 private:
  JSCContext* context_;
};

TEST(PageScript, EveryCallSettlesWithTheAnswerOrAnError) {
  struct Case {
    const char* answer;  // what the host's reply settles with
    const char* outcome;
  };
  const Case cases[] = {
      {"'1{\"a\":[1,\"x\"]}'", R"(resolved {"a":[1,"x"]})"},
      {"'0\"Command c not found\"'", "rejected Command c not found"},
      {"'1null'", "resolved null"},
      // A reply slot that the host released without answering settles with nothing.
      {"undefined", "rejected Command c ended without an answer"},
  };
  PageScriptRun page;
  for (const auto& c : cases) EXPECT_EQ(page.settle(c.answer, "'c'"), c.outcome) << c.answer;
}

TEST(PageScript, ManyReleasedRepliesLeaveTheNextCallsWorking) {
  PageScriptRun page;
  page.run(R"js(
    answer = undefined;
    var errors = [];
    for (var i = 0; i < 1100; i++)
      window.__QUORVANE__.invoke('c').then(null, function (e) { errors.push(typeof e === 'string' ? e : 'a ' + e); });
  )js");
  EXPECT_EQ(page.run("errors.length"), "1100");
  EXPECT_EQ(page.run("errors.every(function (e) { return e === 'Command c ended without an answer'; })"), "true");
  EXPECT_EQ(page.settle("'1\"fine\"'", "'c'"), "resolved \"fine\"");
}

TEST(PageScript, ArgumentsTooDeepForTheHostAreRefusedWithoutPosting) {
  // The host reads messages up to 128 levels deep; the message object holds the arguments at its level 2.
  PageScriptRun page;
  page.run(R"js(
    function nested(levels) { var v = 1; for (var i = 0; i < levels; i++) v = [v]; return v; }
  )js");
  EXPECT_EQ(page.settle("'1true'", "'c'", "nested(127)"), "resolved true");
  EXPECT_EQ(page.run("posted.length"), "1");
  EXPECT_EQ(page.settle("'1true'", "'c'", "nested(128)"),
            "rejected Command c not sent: its arguments are nested deeper than 127 levels");
  EXPECT_EQ(page.settle("'1true'", "'plugin:store|set'", "{ rid: 1, key: 'deep', value: nested(200) }"),
            "rejected Command plugin:store|set not sent: its arguments are nested deeper than 127 levels");
  EXPECT_EQ(page.run("posted.length"), "1");
  // Brackets inside strings, escaped quotation marks and backslashes among them, are text, not nesting.
  EXPECT_EQ(page.settle("'1true'", "'c'", R"js({ text: '[{"[\"{\\'.repeat(100), value: nested(126) })js"),
            "resolved true");
}

}  // namespace
}  // namespace fw
