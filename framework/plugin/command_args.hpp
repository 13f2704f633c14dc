#pragma once
// Reads the named arguments of a plug-in command from its call, failing with the framework's
// invalid-arguments texts ("command <name> missing required key <key>", "invalid args `<key>` ...").

#include "framework/core/result.hpp"
#include "framework/plugin/invoke.hpp"

#include <fmt/format.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace fw {

class CommandArgs {
 public:
  // `command` is the command's own name (the part after "|").
  CommandArgs(std::string_view command, const Invoke& call) : command_(command), call_(call) {}

  // The value under `key`, of any JSON type (null included); an error when the key is missing.
  Result<const rapidjson::Value*, std::string> any(std::string_view key) const {
    if (call_.bytes_payload)
      return err(invalid(key, fmt::format("command {} expected a value for key {} but the call used a bytes payload",
                                          command_, key)));
    if (!call_.args.IsObject()) return err(missing(key));
    auto member = call_.args.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (member == call_.args.MemberEnd()) return err(missing(key));
    return &member->value;
  }

  // The value under `key`, or nullptr when the key is missing or null.
  const rapidjson::Value* optional(std::string_view key) const {
    if (call_.bytes_payload || !call_.args.IsObject()) return nullptr;
    auto member = call_.args.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (member == call_.args.MemberEnd() || member->value.IsNull()) return nullptr;
    return &member->value;
  }

  Result<std::string, std::string> string(std::string_view key) const {
    auto value = any(key);
    if (!value) return err(std::move(value).error());
    if (!(*value)->IsString()) return err(wrong_type(key, **value, "a string"));
    return std::string((*value)->GetString(), (*value)->GetStringLength());
  }

  Result<std::uint32_t, std::string> u32(std::string_view key) const {
    auto value = any(key);
    if (!value) return err(std::move(value).error());
    if (!(*value)->IsUint()) return err(wrong_type(key, **value, "u32"));
    return static_cast<std::uint32_t>((*value)->GetUint());
  }

  // "invalid args `<key>` for command `<command>`: <reason>"
  std::string invalid(std::string_view key, std::string_view reason) const {
    return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason);
  }

  std::string missing(std::string_view key) const {
    return fmt::format("command {} missing required key {}", command_, key);
  }

  std::string wrong_type(std::string_view key, const rapidjson::Value& found, std::string_view expected) const {
    return invalid(key, fmt::format("invalid type: {}, expected {}", describe(found), expected));
  }

  // A short description of a JSON value for error texts: `string "abc"`, `integer 5`, `map`...
  static std::string describe(const rapidjson::Value& v) {
    if (v.IsNull()) return "null";
    if (v.IsBool()) return fmt::format("boolean `{}`", v.GetBool());
    if (v.IsInt64()) return fmt::format("integer `{}`", v.GetInt64());
    if (v.IsUint64()) return fmt::format("integer `{}`", v.GetUint64());
    if (v.IsNumber()) return fmt::format("floating point `{}`", v.GetDouble());
    if (v.IsString()) return fmt::format("string \"{}\"", std::string_view(v.GetString(), v.GetStringLength()));
    if (v.IsArray()) return "sequence";
    return "map";
  }

 private:
  std::string_view command_;
  const Invoke& call_;
};

}  // namespace fw
