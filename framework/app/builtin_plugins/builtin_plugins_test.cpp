/*
 * Calls the built-in plug-ins directly with recording replies and a fake backend, then checks each
 * reply's ok flag and JSON text command by command.
 */
#include "framework/app/builtin_plugins/app_info_plugin.hpp"
#include "framework/app/builtin_plugins/path_plugin.hpp"
#include "framework/app/builtin_plugins/unsupported_plugin.hpp"
#include "framework/app/builtin_plugins/window_plugin.hpp"
#include "framework/testing/fake_backend.hpp"
#include "framework/testing/recording_reply.hpp"

#include <gtest/gtest.h>

namespace fw {
namespace {

// Builds the full "plugin:<name>|<command>" call but passes handle() only the bare command, and
// expects every command asked this way to be handled.
std::shared_ptr<testing::RecordingReply> ask(Plugin& plugin, std::string_view command, std::string_view args = "{}") {
  auto [call, reply] = testing::make_call("plugin:" + std::string(plugin.name()) + "|" + std::string(command), args);
  EXPECT_TRUE(plugin.handle(command, std::move(call))) << command;
  return reply;
}

TEST(AppInfoPlugin, AnswersIdentity) {
  AppInfoPlugin app("Quorvane", "1.0.0", "com.quorvane.app");
  EXPECT_EQ(ask(app, "name")->json, "\"Quorvane\"");
  EXPECT_EQ(ask(app, "version")->json, "\"1.0.0\"");
  EXPECT_EQ(ask(app, "identifier")->json, "\"com.quorvane.app\"");
  EXPECT_EQ(ask(app, "bundle_type")->json, "null");
  EXPECT_EQ(ask(app, kFrameworkVersionCommand)->json, "\"1.0.0\"");
  EXPECT_TRUE(ask(app, "register_listener", R"({"event":"back","handler":1})")->ok);
}

TEST(PathPlugin, TextOperations) {
  PathPlugin path;
  // Row examples: join builds "/a/b/../c", which normalises to "/a/c"; normalize of "" gives an
  // empty path, answered as "."; extname of "b.tar.gz" takes only the last extension, "gz".
  const std::tuple<const char*, const char*, bool, const char*> rows[] = {
      {"join", R"({"paths":["/a","b/","../c"]})", true, "\"/a/c\""},
      {"normalize", R"({"path":"/a/./b/../c/"})", true, "\"/a/c\""},
      {"normalize", R"({"path":""})", true, "\".\""},
      {"dirname", R"({"path":"/a/b.txt"})", true, "\"/a\""},
      {"dirname", R"({"path":"/"})", false, "\"path has no parent: /\""},
      {"basename", R"({"path":"/a/b.txt","ext":".txt"})", true, "\"b\""},
      {"extname", R"({"path":"/a/b.tar.gz"})", true, "\"gz\""},
      {"extname", R"({"path":"/a/b"})", false, "\"path has no extension: /a/b\""},
      {"is_absolute", R"({"path":"a/b"})", true, "false"},
      {"is_absolute", R"({"path":"/a"})", true, "true"},
      {"normalize", R"({"path":5})", false,
       "\"invalid args `path` for command `plugin:path|normalize`: invalid type: integer `5`, expected a string\""},
  };
  for (const auto& [command, args, ok, json] : rows) {
    auto reply = ask(path, command, args);
    EXPECT_EQ(reply->ok, ok) << command << " " << args;
    EXPECT_EQ(reply->json, json) << command << " " << args;
  }
}

TEST(UnsupportedPlugin, NamesTheCommand) {
  UnsupportedPlugin tray("tray");
  auto reply = ask(tray, "new");
  EXPECT_FALSE(reply->ok);
  EXPECT_EQ(reply->json, "\"Command plugin:tray|new is not supported by this application\"");
}

using testing::FakeBackend;

TEST(WindowPlugin, GettersAnswerFromTheWindow) {
  FakeBackend ui;
  ui.state.title = "Quorvane";
  ui.state.inner_size = {800, 600};
  ui.state.visible = true;
  WindowPlugin window(ui);
  EXPECT_EQ(ask(window, "title")->json, "\"Quorvane\"");
  EXPECT_EQ(ask(window, "inner_size")->json, "{\"width\":800,\"height\":600}");
  EXPECT_EQ(ask(window, "scale_factor")->json, "1.0");
  EXPECT_EQ(ask(window, "is_visible")->json, "true");
  EXPECT_EQ(ask(window, "is_maximized")->json, "false");
  EXPECT_EQ(ask(window, "theme")->json, "\"light\"");
  EXPECT_EQ(ask(window, "cursor_position")->json, "{\"x\":3,\"y\":4}");
  EXPECT_EQ(ask(window, "get_all_windows")->json, "[\"main\"]");
  // Values that this test does not set in ui.state, such as the monitor, the cursor position and
  // the scale factor, come from FakeBackend.
  EXPECT_EQ(ask(window, "current_monitor")->json,
            "{\"name\":\"screen\",\"size\":{\"width\":1920,\"height\":1080},\"position\":{\"x\":0,\"y\":0},"
            "\"workArea\":{\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":1920,\"height\":1040}},"
            "\"scaleFactor\":1.0}");
  EXPECT_EQ(ask(window, "monitor_from_point", R"({"x":1,"y":1})")->json, "null");
  // An unknown label is answered with a "window not found" message; only its JSON text is checked
  // here, not its ok flag.
  EXPECT_EQ(ask(window, "title", R"({"label":"other"})")->json, "\"window not found: other\"");
  ask(window, "internal_toggle_maximize");
  EXPECT_EQ(ui.toggles, 1);
  // set_title is not among the window commands, so handle() returns false rather than answering.
  EXPECT_FALSE(window.handle("set_title", testing::make_call("plugin:window|set_title").first));
}

TEST(WebviewPlugin, GettersAnswerFromTheWindow) {
  FakeBackend ui;
  ui.state.inner_size = {800, 600};
  WebviewPlugin webview(ui);
  EXPECT_EQ(ask(webview, "webview_size")->json, "{\"width\":800,\"height\":600}");
  EXPECT_EQ(ask(webview, "get_all_webviews")->json, "[{\"label\":\"main\",\"windowLabel\":\"main\"}]");
  // Toggling devtools is handled but rejected.
  EXPECT_FALSE(ask(webview, "internal_toggle_devtools")->ok);
}

}  // namespace
}  // namespace fw
