/*
 * Tests the event plug-in with a fixture that records each script run_script would run, together
 * with its web view. Calls go through handle() as the page would send them. The tests check the
 * reply, the registration id, and the callback id, event, id and payload in each delivered script.
 */
#include "framework/plugins/event/event_plugin.hpp"

#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

struct Delivered {
  std::string webview;
  std::string script;
};

struct Fixture {
  std::vector<Delivered> delivered;
  // The lambda captures this, so each delivery lands in this fixture's own vector.
  EventPlugin plugin{"__bridge__", [this](std::string_view webview, std::string script) {
                       delivered.push_back({std::string(webview), std::move(script)});
                     }};

  std::shared_ptr<testing::RecordingReply> call(std::string_view command, std::string_view args) {
    // The full "plugin:event|" name goes into the call so that error texts show it, while handle()
    // gets the short name.
    auto [invoke, reply] = testing::make_call("plugin:event|" + std::string(command), args);
    // Every command these tests send must be known to handle().
    EXPECT_TRUE(plugin.handle(command, std::move(invoke)));
    return reply;
  }
};

TEST(EventPlugin, ListenAnswersTheRegistrationAndEmitCallsTheCallback) {
  Fixture f;
  auto listen = f.call("listen", R"({"event":"oauth_redirect_uri","target":{"kind":"Any"},"handler":7})");
  ASSERT_TRUE(listen->ok);
  const std::string id = listen->json;
  f.plugin.emit("oauth_redirect_uri", R"({"code":"c"})");
  ASSERT_EQ(f.delivered.size(), 1u);
  // The delivery goes to the web view that listened, which is the label the helper's call carries.
  EXPECT_EQ(f.delivered[0].webview, "main");
  const std::string& script = f.delivered[0].script;
  // The script must carry handler 7 and the id returned by listen, along with the event and the
  // payload exactly as emitted.
  EXPECT_NE(script.find("d(7,{\"event\":\"oauth_redirect_uri\",\"id\":" + id + ",\"payload\":{\"code\":\"c\"}})"),
            std::string::npos)
      << script;
  // The script reaches the page's bridge through window["__bridge__"], the name given to the
  // plug-in.
  EXPECT_NE(script.find("(window[\"__bridge__\"])"), std::string::npos) << script;
}

TEST(EventPlugin, OnlyListenersOfTheEventHearIt) {
  Fixture f;
  f.call("listen", R"({"event":"a","target":{"kind":"Any"},"handler":1})");
  f.call("listen", R"({"event":"b","target":{"kind":"Any"},"handler":2})");
  f.plugin.emit("a", "null");
  ASSERT_EQ(f.delivered.size(), 1u);
  EXPECT_NE(f.delivered[0].script.find("d(1,"), std::string::npos);
}

TEST(EventPlugin, UnlistenAndDocumentReplacementEndListeners) {
  Fixture f;
  auto first = f.call("listen", R"({"event":"a","target":{"kind":"Any"},"handler":1})");
  // The JSON text of the listen reply is the bare id number, so it can be spliced in as eventId.
  f.call("unlisten", R"({"event":"a","eventId":)" + first->json + "}");
  f.plugin.emit("a", "null");
  EXPECT_TRUE(f.delivered.empty());

  f.call("listen", R"({"event":"a","target":{"kind":"Any"},"handler":2})");
  // After a document replacement, even a listener registered just before it is gone.
  f.plugin.document_replaced("main");
  f.plugin.emit("a", "null");
  EXPECT_TRUE(f.delivered.empty());
}

TEST(EventPlugin, PageEmitReachesListenersWithItsPayload) {
  Fixture f;
  f.call("listen", R"({"event":"ping","target":{"kind":"Any"},"handler":3})");
  auto emitted = f.call("emit", R"({"event":"ping","payload":{"n":1}})");
  EXPECT_TRUE(emitted->ok);
  EXPECT_EQ(emitted->json, "null");
  ASSERT_EQ(f.delivered.size(), 1u);
  EXPECT_NE(f.delivered[0].script.find("\"payload\":{\"n\":1}"), std::string::npos);

  // The emit_to aimed at "main" delivers once; the one aimed at "other" finds no listener, which
  // leaves two deliveries in all, and with no payload key the payload is null.
  f.call("emit_to", R"({"target":{"kind":"WebviewWindow","label":"main"},"event":"ping"})");
  f.call("emit_to", R"({"target":{"kind":"WebviewWindow","label":"other"},"event":"ping"})");
  ASSERT_EQ(f.delivered.size(), 2u);
  EXPECT_NE(f.delivered[1].script.find("\"payload\":null"), std::string::npos);
}

TEST(EventPlugin, BadArgumentsAreRefusedWithTheirText) {
  Fixture f;
  auto reply = f.call("listen", R"({"event":"a","target":{"kind":"Any"}})");
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->json,
            "\"invalid args `handler` for command `plugin:event|listen`: command plugin:event|listen missing "
            "required key handler\"");
  // An unknown command returns false from handle().
  EXPECT_FALSE(f.plugin.handle("nothing", testing::make_call("plugin:event|nothing").first));
}

}  // namespace
}  // namespace fw
