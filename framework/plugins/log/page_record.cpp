#include "framework/plugins/log/page_record.hpp"

#include <fmt/format.h>

namespace fw::plugins {
namespace {

constexpr std::string_view kCommand = "log";

std::string invalid(std::string_view key, std::string_view reason) {
  return fmt::format("invalid args `{}` for command `{}`: {}", key, kCommand, reason);
}

std::string missing(std::string_view key) {
  return invalid(key, fmt::format("command {} missing required key {}", kCommand, key));
}

// How a JSON value is named in a type mismatch: "string \"x\"", "integer `7`", "map", ...
std::string describe(const rapidjson::Value& value) {
  if (value.IsNull()) return "null";
  if (value.IsBool()) return fmt::format("boolean `{}`", value.GetBool());
  if (value.IsUint64()) return fmt::format("integer `{}`", value.GetUint64());
  if (value.IsInt64()) return fmt::format("integer `{}`", value.GetInt64());
  if (value.IsNumber()) return fmt::format("floating point `{}`", value.GetDouble());
  if (value.IsString()) return fmt::format("string \"{}\"", std::string_view(value.GetString(), value.GetStringLength()));
  if (value.IsArray()) return "sequence";
  return "map";
}

std::string wrong_type(std::string_view key, const rapidjson::Value& value, std::string_view expected) {
  return invalid(key, fmt::format("invalid type: {}, expected {}", describe(value), expected));
}

}  // namespace

Result<PageRecord, std::string> read_page_record(const rapidjson::Value& args, bool bytes_payload) {
  if (bytes_payload) {
    return err(invalid("level", fmt::format("command {} expected a value for key level but the IPC call used a "
                                            "bytes payload",
                                            kCommand)));
  }
  if (!args.IsObject()) return err(missing("level"));

  const auto level_it = args.FindMember("level");
  if (level_it == args.MemberEnd()) return err(missing("level"));
  const rapidjson::Value& level = level_it->value;
  constexpr std::string_view kLevelExpected = "a log level from 1 to 5";
  if (!level.IsUint64() && !level.IsInt64()) return err(wrong_type("level", level, kLevelExpected));
  if (!level.IsUint64() || level.GetUint64() < 1 || level.GetUint64() > 5) {
    return err(invalid("level", fmt::format("invalid value: {}, expected {}", describe(level), kLevelExpected)));
  }
  static constexpr log::Level kLevels[] = {log::Level::Trace, log::Level::Debug, log::Level::Info, log::Level::Warn,
                                           log::Level::Error};
  PageRecord record{kLevels[level.GetUint64() - 1], "webview", {}};

  const auto message_it = args.FindMember("message");
  if (message_it == args.MemberEnd()) return err(missing("message"));
  if (!message_it->value.IsString()) return err(wrong_type("message", message_it->value, "a string"));
  record.message.assign(message_it->value.GetString(), message_it->value.GetStringLength());

  const auto location_it = args.FindMember("location");
  if (location_it != args.MemberEnd() && !location_it->value.IsNull()) {
    if (!location_it->value.IsString()) return err(wrong_type("location", location_it->value, "a string"));
    record.target += ':';
    record.target.append(location_it->value.GetString(), location_it->value.GetStringLength());
  }
  return record;
}

}  // namespace fw::plugins
