/*
 * Turns the JSON arguments of the page's "log" command into a PageRecord, checking each key
 * through the CommandArgs reader so every failure carries that reader's invalid-arguments text.
 * Level is read first, then message, then the optional location, and the first bad key ends the
 * read; arguments missing both level and message therefore report only level.
 */
#include "framework/plugins/log/page_record.hpp"

#include "base/json/value_description.hpp"
#include "framework/plugin_api/command_args.hpp"

namespace fw::plugins {

base::Result<PageRecord, std::string> read_page_record(const rapidjson::Value& args, bool bytes_payload) {
  const CommandArgs reader("log", args, bytes_payload);
  auto level = reader.value("level");
  if (!level) return base::err(std::move(level).error());
  constexpr std::string_view kLevelExpected = "a log level from 1 to 5";
  const rapidjson::Value& number = **level;
  // Only integers get past this check: a string such as "3" or a float such as 2.5 fails as a
  // wrong type, while -1 passes because it is an Int64.
  if (!number.IsUint64() && !number.IsInt64()) return base::err(reader.wrong_type("level", number, kLevelExpected));
  // A negative value fails IsUint64 and is reported as an invalid value, as are 0 and anything
  // above 5; for example 6 gives "invalid value: integer `6`".
  if (!number.IsUint64() || number.GetUint64() < 1 || number.GetUint64() > 5)
    return base::err(reader.invalid("level", base::json::invalid_value(base::json::describe(number), kLevelExpected)));
  static constexpr base::log::Level kLevels[] = {base::log::Level::Trace, base::log::Level::Debug,
                                                 base::log::Level::Info, base::log::Level::Warn,
                                                 base::log::Level::Error};
  // The table is indexed by level minus 1, so 1 gives Trace and 5 gives Error; the message stays
  // empty until it has been read.
  PageRecord record{kLevels[number.GetUint64() - 1], "webview", {}};

  auto message = reader.string("message");
  if (!message) return base::err(std::move(message).error());
  record.message = std::move(*message);

  // The tests expect both an absent location and a JSON null location to leave the target as
  // "webview".
  if (const rapidjson::Value* location = reader.optional("location")) {
    if (!location->IsString()) return base::err(reader.wrong_type("location", *location, "a string"));
    // An empty location string still adds the colon, giving "webview:".
    record.target += ':';
    record.target.append(location->GetString(), location->GetStringLength());
  }
  return record;
}

}  // namespace fw::plugins
