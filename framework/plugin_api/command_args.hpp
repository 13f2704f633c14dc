#pragma once
// Reads the named arguments of a page command, for plug-ins and the application's own command handler.
// Every failure is the whole invalid-arguments text the page receives:
// "invalid args `<key>` for command `<command>`: <reason>", where the reason is
// "command <command> missing required key <key>" for a missing key, "command <command> expected a value for
// key <key> but the IPC call used a bytes payload" for a call that sent raw bytes, and
// "invalid type: <value found>, expected <what was wanted>" for a value of the wrong kind.

#include "base/core/result.hpp"
#include "framework/plugin_api/invoke.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

class CommandArgs {
 public:
  // `command` is the name the texts give the command; `args` the argument object, unless `bytes_payload`.
  CommandArgs(std::string_view command, const rapidjson::Value& args, bool bytes_payload)
      : command_(command), args_(args), bytes_payload_(bytes_payload) {}
  CommandArgs(std::string_view command, const Invoke& call) : CommandArgs(command, call.args, call.bytes_payload) {}

  // The value under `key`, of any JSON type (null included).
  base::Result<const rapidjson::Value*, std::string> value(std::string_view key) const;

  // The value under `key`, or nullptr when the key is missing or null (or the call sent bytes).
  const rapidjson::Value* optional(std::string_view key) const;

  base::Result<std::string, std::string> string(std::string_view key) const;
  base::Result<std::uint32_t, std::string> u32(std::string_view key) const;
  base::Result<std::uint64_t, std::string> u64(std::string_view key) const;

  // The invalid-arguments text for `key` with any reason.
  std::string invalid(std::string_view key, std::string_view reason) const;

  // The invalid-arguments text for a value of `key` that is not `expected` ("a string", "u32", ...).
  std::string wrong_type(std::string_view key, const rapidjson::Value& found, std::string_view expected) const;

 private:
  std::string_view command_;
  const rapidjson::Value& args_;
  bool bytes_payload_;
};

}  // namespace fw
