/*
 * Implements the opener plug-in. init keeps only a weak handle to the application, handle
 * dispatches the two commands through a static table, and page_script emits the link-click
 * function when switched on. Both commands check their arguments on the calling thread and reject
 * at once. They then lock the handle and move the opening onto app->spawn, where the captured
 * responder answers later.
 */
#include "framework/plugins/opener/opener_plugin.hpp"

#include "base/json/json_string.hpp"
#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"
#include "framework/plugins/opener/file_url.hpp"
#include "framework/plugins/opener/link_click_script.hpp"
#include "framework/plugins/opener/url_scope.hpp"

#include <fmt/format.h>

#include <filesystem>
#include <set>
#include <system_error>
#include <vector>

namespace fw::plugins {
namespace {
constexpr std::string_view kNotRunning = "the application is not running";
}

OpenerPlugin::OpenerPlugin(bool open_links_on_click) : open_links_on_click_(open_links_on_click) {}

base::Result<void, std::string> OpenerPlugin::init(const AppHandle& app) {
  // Weak, so the plug-in does not keep the application alive; each command locks it and rejects
  // with kNotRunning once it is gone.
  app_ = WeakAppHandle(app);
  return {};
}

std::string OpenerPlugin::page_script(const PageGlobals& globals) const {
  if (!open_links_on_click_) return {};
  // Calls the function expression with the bridge name as a JSON string literal, ending in
  // ("__bridge__");
  return fmt::format("{}({});\n", link_click_function(), base::json_string(globals.bridge));
}

bool OpenerPlugin::handle(std::string_view command, Invoke&& call) {
  static const CommandTable<void (OpenerPlugin::*)(std::string_view, Invoke &&)> commands = {
      {"open_url", &OpenerPlugin::open_url},
      {"reveal_item_in_dir", &OpenerPlugin::reveal_item_in_dir},
  };
  // Returns false for a name not in the table, such as open_path, so an unknown command is told
  // apart from a rejected one.
  return commands.run(command, *this, command, std::move(call));
}

// open_url {url, with?}: only addresses of the plug-in's scope, only with the default handler.
void OpenerPlugin::open_url(std::string_view command, Invoke&& call) {
  CommandArgs args(command, call);
  auto url = args.string("url");
  if (!url) return call.responder.reject_text(url.error());
  if (!url_in_scope(*url, call.scope_urls)) return call.responder.reject_text("Not allowed to open url " + *url);
  // The tests show that a "with" of null counts as absent and resolves; any other value is
  // refused.
  if (args.optional("with"))
    return call.responder.reject_text("Opening an address with a named program is not supported");
  AppHandle app = app_.lock();
  if (!app) return call.responder.reject_text(kNotRunning);
  // The strong app capture keeps the application alive until the open finishes. The responder is
  // captured by value, so the answer can come after this call returns.
  app->spawn([app, url = std::move(*url), responder = call.responder]() mutable {
    auto opened = app->open_with_default_handler(url);
    if (opened)
      responder.resolve("null");
    else
      responder.reject_text(opened.error());
  });
}

// reveal_item_in_dir {paths: [..]} or {path}: opens the folder of each existing item.
void OpenerPlugin::reveal_item_in_dir(std::string_view command, Invoke&& call) {
  CommandArgs args(command, call);
  std::vector<std::string> paths;
  if (const auto* many = args.optional("paths")) {
    if (!many->IsArray()) return call.responder.reject_text(args.wrong_type("paths", *many, "a sequence"));
    for (const auto& item : many->GetArray()) {
      if (!item.IsString()) return call.responder.reject_text(args.wrong_type("paths", item, "a string"));
      paths.emplace_back(item.GetString(), item.GetStringLength());
    }
  } else {
    auto one = args.string("path");
    if (!one) return call.responder.reject_text(one.error());
    paths.push_back(std::move(*one));
  }

  AppHandle app = app_.lock();
  if (!app) return call.responder.reject_text(kNotRunning);
  app->spawn([app, paths = std::move(paths), responder = call.responder]() mutable {
    std::set<std::filesystem::path> folders;
    for (const auto& path : paths) {
      std::error_code ec;
      // canonical fails for a missing item, which rejects the whole call with the path and the
      // system's message before any folder is opened.
      auto item = std::filesystem::canonical(path, ec);
      if (ec) return responder.reject_text(fmt::format("cannot reveal {}: {}", path, ec.message()));
      // The set merges items that share a folder, so cv.pdf and letter.txt open their folder once.
      // The root has no relative part and is opened itself.
      folders.insert(item.has_relative_path() ? item.parent_path() : item);
    }
    for (const auto& folder : folders) {
      auto opened = app->open_with_default_handler(file_url(folder));
      if (!opened) return responder.reject_text(opened.error());
    }
    responder.resolve("null");
  });
}

}  // namespace fw::plugins
