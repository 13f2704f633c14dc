/*
 * Answers the "path" plug-in's commands as text operations on std::filesystem paths. join and
 * resolve read the "paths" array, joining and normalising it; the other commands read the "path"
 * string, with trailing separators stripped, and keep the original text for error messages. Every
 * command is dispatched through one static table.
 */
#include "framework/app/builtin_plugins/path_plugin.hpp"

#include "framework/plugin_api/command_args.hpp"
#include "framework/plugin_api/command_table.hpp"

#include <filesystem>
#include <functional>

namespace fw {
namespace {

namespace fs = std::filesystem;

base::Result<fs::path, std::string> joined_paths(const Invoke& call) {
  const CommandArgs args(call.command, call);
  auto paths = args.value("paths");
  if (!paths) return base::err(std::move(paths).error());
  // A missing "paths" argument and a non-array value are reported separately; each array element
  // must then be a string.
  if (!(*paths)->IsArray()) return base::err(args.wrong_type("paths", **paths, "a sequence"));
  fs::path out;
  for (const auto& part : (*paths)->GetArray()) {
    if (!part.IsString()) return base::err(args.wrong_type("paths", part, "a string"));
    // With std::filesystem's /=, an absolute element replaces what came before: ["a", "/b"] joins
    // to "/b".
    out /= fs::path(std::string(part.GetString(), part.GetStringLength()));
  }
  return out;
}

// Keeps a lone "/": "/a/c/" becomes "/a/c", and both "///" and "/" become "/".
std::string without_trailing_separator(std::string text) {
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

using Command = std::function<void(Invoke&)>;

enum class Joining { join, resolve };

// join {paths} -> the paths joined and normalized; resolve {paths} -> the same, made absolute.
Command joined(Joining joining) {
  return [joining](Invoke& call) {
    auto path = joined_paths(call);
    if (!path) return call.responder.reject_text(path.error());
    // resolve makes the joined path absolute against the current working directory before
    // normalising it.
    fs::path out = joining == Joining::resolve ? fs::absolute(*path) : *path;
    // lexically_normal keeps a trailing separator ("/a/b/" stays "/a/b/"), so it is stripped after
    // normalising.
    call.responder.resolve(base::json_string(without_trailing_separator(out.lexically_normal().string())));
  };
}

// A command on the "path" argument: `run` takes the path (without trailing separators) and its text as given.
using PathCommand = void (*)(Invoke& call, const fs::path& path, const std::string& text);

Command on_path(PathCommand run) {
  return [run](Invoke& call) {
    auto text = CommandArgs(call.command, call).string("path");
    if (!text) return call.responder.reject_text(text.error());
    // Stripping first matters for dirname: the parent of "/a/b/" is "/a/b", but the parent of
    // "/a/b" is "/a".
    run(call, fs::path(without_trailing_separator(*text)), *text);
  };
}

void answer_normalize(Invoke& call, const fs::path& path, const std::string&) {
  const std::string normal = path.lexically_normal().string();
  // The normal form of an empty path is empty, and "." is sent instead; "/a/./b/../c/" normalises
  // to "/a/c".
  call.responder.resolve(base::json_string(normal.empty() ? "." : without_trailing_separator(normal)));
}

void answer_dirname(Invoke& call, const fs::path& path, const std::string& text) {
  // The root "/" has itself as its parent path, hence the separate root check; a bare "b.txt" has
  // no parent and is rejected.
  if (!path.has_parent_path() || path == path.root_path())
    call.responder.reject_text("path has no parent: " + text);
  else
    call.responder.resolve(base::json_string(path.parent_path().string()));
}

void answer_basename(Invoke& call, const fs::path& path, const std::string& text) {
  std::string stem = path.filename().string();
  if (call.args.IsObject() && call.args.HasMember("ext") && call.args["ext"].IsString()) {
    const std::string ext = call.args["ext"].GetString();
    // The suffix is removed only when the name is longer than it: "/a/.txt" with ext ".txt" stays
    // ".txt". A missing or non-string ext is ignored.
    if (!ext.empty() && stem.size() > ext.size() && stem.ends_with(ext)) stem.resize(stem.size() - ext.size());
  }
  // The name is empty for "/", which is rejected.
  if (stem.empty())
    call.responder.reject_text("path has no file name: " + text);
  else
    call.responder.resolve(base::json_string(stem));
}

void answer_extname(Invoke& call, const fs::path& path, const std::string& text) {
  const std::string ext = path.extension().string();
  // An extension that is only "." (as in "b.") and an empty one (as in ".bashrc" or "b") are both
  // rejected; ".gz" is answered as "gz".
  if (ext.size() < 2)
    call.responder.reject_text("path has no extension: " + text);
  else
    call.responder.resolve(base::json_string(ext.substr(1)));
}

void answer_is_absolute(Invoke& call, const fs::path& path, const std::string&) {
  call.responder.resolve(path.is_absolute() ? "true" : "false");
}

}  // namespace

bool PathPlugin::handle(std::string_view command, Invoke&& call) {
  static const CommandTable<Command> commands = {
      {"join", joined(Joining::join)},
      {"resolve", joined(Joining::resolve)},
      {"resolve_directory",
       [](Invoke& call) {
         // Listed so the page gets this message rather than an unknown-command answer.
         call.responder.reject_text("Command plugin:path|resolve_directory is not available in this application");
       }},
      {"normalize", on_path(answer_normalize)},
      {"dirname", on_path(answer_dirname)},
      {"basename", on_path(answer_basename)},
      {"extname", on_path(answer_extname)},
      {"is_absolute", on_path(answer_is_absolute)},
  };
  return commands.run(command, call);
}

}  // namespace fw
