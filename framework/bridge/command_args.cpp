/*
 * Builds the invalid-arguments texts that the page receives and reads an Invoke's arguments by
 * key. argument does the lookup and reports a bytes payload or a missing key. string_argument and
 * uint_argument add a type check whose reason comes from json::describe through type_mismatch.
 */
#include "framework/bridge/command_args.hpp"

#include "framework/json/value_description.hpp"

#include <fmt/format.h>

namespace fw {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command, reason);
}

std::string type_mismatch(const rapidjson::Value& value, std::string_view expected) {
  return json::invalid_type(json::describe(value), expected);
}

Result<const rapidjson::Value*, std::string> argument(const Invoke& call, std::string_view key) {
  // A bytes payload has no keys, so every lookup fails here, whatever the array holds.
  if (call.bytes_payload)
    return err(invalid_args_text(
        call.command, key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", call.command,
                    key)));
  // Arguments that are not an object are reported the same way as a missing key.
  if (call.args.IsObject()) {
    auto member = call.args.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (member != call.args.MemberEnd()) return &member->value;
  }
  return err(invalid_args_text(call.command, key,
                               fmt::format("command {} missing required key {}", call.command, key)));
}

Result<std::string, std::string> string_argument(const Invoke& call, std::string_view key) {
  auto value = argument(call, key);
  if (!value) return err(std::move(value).error());
  if (!(*value)->IsString()) return err(invalid_args_text(call.command, key, type_mismatch(**value, "a string")));
  return std::string((*value)->GetString(), (*value)->GetStringLength());
}

Result<std::uint64_t, std::string> uint_argument(const Invoke& call, std::string_view key) {
  auto value = argument(call, key);
  if (!value) return err(std::move(value).error());
  // IsUint64 refuses negative and floating-point numbers, e.g. -5 or 1.5, which then get the
  // type-mismatch text.
  if (!(*value)->IsUint64()) return err(invalid_args_text(call.command, key, type_mismatch(**value, "u64")));
  return (*value)->GetUint64();
}

}  // namespace fw
