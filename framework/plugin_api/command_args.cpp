/*
 * Implements the CommandArgs readers. value() is the one place that resolves a key: it refuses
 * bytes payloads and non-object arguments. string, u32 and u64 build on it, passing its error
 * through and adding a type check. Every error text goes through invalid(), so one prefix names
 * the key and the command; wrong_type adds the description of the value found.
 */
#include "framework/plugin_api/command_args.hpp"

#include "base/json/value_description.hpp"

#include <fmt/format.h>

namespace fw {

// Returns the address of the member inside args_, so the pointer is only good while the argument
// document lives; a member that is present but null still counts as found.
base::Result<const rapidjson::Value*, std::string> CommandArgs::value(std::string_view key) const {
  if (bytes_payload_)
    return base::err(invalid(
        key,
        fmt::format("command {} expected a value for key {} but the IPC call used a bytes payload", command_, key)));
  // Arguments that are not an object, such as an array, fall through to the missing-key text
  // rather than a type error.
  if (args_.IsObject()) {
    auto member = args_.FindMember(rapidjson::StringRef(key.data(), key.size()));
    if (member != args_.MemberEnd()) return &member->value;
  }
  return base::err(invalid(key, fmt::format("command {} missing required key {}", command_, key)));
}

const rapidjson::Value* CommandArgs::optional(std::string_view key) const {
  if (bytes_payload_ || !args_.IsObject()) return nullptr;
  auto member = args_.FindMember(rapidjson::StringRef(key.data(), key.size()));
  // Unlike value(), a member that is null is treated here as absent.
  if (member == args_.MemberEnd() || member->value.IsNull()) return nullptr;
  return &member->value;
}

base::Result<std::string, std::string> CommandArgs::string(std::string_view key) const {
  auto found = value(key);
  if (!found) return base::err(std::move(found).error());
  if (!(*found)->IsString()) return base::err(wrong_type(key, **found, "a string"));
  return std::string((*found)->GetString(), (*found)->GetStringLength());
}

base::Result<std::uint32_t, std::string> CommandArgs::u32(std::string_view key) const {
  auto found = value(key);
  if (!found) return base::err(std::move(found).error());
  // IsUint is false for negatives, fractions and numbers above 4294967295, so -5, 1.5 and
  // 4294967296 all get the wrong-type text.
  if (!(*found)->IsUint()) return base::err(wrong_type(key, **found, "u32"));
  return static_cast<std::uint32_t>((*found)->GetUint());
}

base::Result<std::uint64_t, std::string> CommandArgs::u64(std::string_view key) const {
  auto found = value(key);
  if (!found) return base::err(std::move(found).error());
  if (!(*found)->IsUint64()) return base::err(wrong_type(key, **found, "u64"));
  return (*found)->GetUint64();
}

std::string CommandArgs::invalid(std::string_view key, std::string_view reason) const {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason);
}

std::string CommandArgs::wrong_type(std::string_view key, const rapidjson::Value& found,
                                    std::string_view expected) const {
  return invalid(key, base::json::invalid_type(base::json::describe(found), expected));
}

}  // namespace fw
