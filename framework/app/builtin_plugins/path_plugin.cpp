#include "framework/app/builtin_plugins/path_plugin.hpp"

#include "framework/plugin_api/command_args.hpp"

#include <filesystem>

namespace fw {
namespace {

namespace fs = std::filesystem;

Result<fs::path, std::string> joined_paths(const Invoke& call) {
  const CommandArgs args(call.command, call);
  auto paths = args.value("paths");
  if (!paths) return err(std::move(paths).error());
  if (!(*paths)->IsArray()) return err(args.wrong_type("paths", **paths, "a sequence"));
  fs::path out;
  for (const auto& part : (*paths)->GetArray()) {
    if (!part.IsString()) return err(args.wrong_type("paths", part, "a string"));
    out /= fs::path(std::string(part.GetString(), part.GetStringLength()));
  }
  return out;
}

std::string without_trailing_separator(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

}  // namespace

bool PathPlugin::handle(std::string_view command, Invoke&& call) {
  Responder& responder = call.responder;
  if (command == "join" || command == "resolve") {
    auto path = joined_paths(call);
    if (!path) return responder.reject_text(path.error()), true;
    fs::path out = command == "resolve" ? fs::absolute(*path) : *path;
    responder.resolve(json_string(without_trailing_separator(out.lexically_normal().string())));
    return true;
  }
  if (command == "resolve_directory") {
    responder.reject_text("Command plugin:path|resolve_directory is not available in this application");
    return true;
  }
  if (command != "normalize" && command != "dirname" && command != "basename" && command != "extname" &&
      command != "is_absolute")
    return false;

  auto text = CommandArgs(call.command, call).string("path");
  if (!text) return responder.reject_text(text.error()), true;
  const fs::path path(without_trailing_separator(*text));
  if (command == "normalize") {
    const std::string normal = path.lexically_normal().string();
    responder.resolve(json_string(normal.empty() ? "." : without_trailing_separator(normal)));
  } else if (command == "dirname") {
    if (!path.has_parent_path() || path == path.root_path())
      responder.reject_text("path has no parent: " + *text);
    else
      responder.resolve(json_string(path.parent_path().string()));
  } else if (command == "basename") {
    std::string base = path.filename().string();
    if (call.args.IsObject() && call.args.HasMember("ext") && call.args["ext"].IsString()) {
      const std::string ext = call.args["ext"].GetString();
      if (!ext.empty() && base.size() > ext.size() && base.ends_with(ext)) base.resize(base.size() - ext.size());
    }
    if (base.empty())
      responder.reject_text("path has no file name: " + *text);
    else
      responder.resolve(json_string(base));
  } else if (command == "extname") {
    const std::string ext = path.extension().string();
    if (ext.size() < 2)
      responder.reject_text("path has no extension: " + *text);
    else
      responder.resolve(json_string(ext.substr(1)));
  } else {
    responder.resolve(path.is_absolute() ? "true" : "false");
  }
  return true;
}

}  // namespace fw
