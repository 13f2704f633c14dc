#pragma once
// Reading a command's arguments by key, with the invalid-arguments texts the page receives:
// "invalid args `<key>` for command `<command>`: <reason>".

#include "framework/core/result.hpp"
#include "framework/plugin/invoke.hpp"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace fw {

std::string invalid_args_text(std::string_view command, std::string_view key, std::string_view reason);

// The JSON reader's description of a value that does not fit, e.g. "invalid type: integer `5`, expected a
// string". `expected` names what was wanted ("a string", "a boolean", "struct OauthRedirect").
std::string type_mismatch(const rapidjson::Value& value, std::string_view expected);

// The value under `key`, or the whole invalid-arguments text: a missing key ("command <command> missing
// required key <key>") or a bytes payload ("command <command> expected a value for key <key> but the IPC call
// used a bytes payload").
Result<const rapidjson::Value*, std::string> argument(const Invoke& call, std::string_view key);

// A text argument, or the whole invalid-arguments text.
Result<std::string, std::string> string_argument(const Invoke& call, std::string_view key);

// An unsigned integer argument, or the whole invalid-arguments text.
Result<std::uint64_t, std::string> uint_argument(const Invoke& call, std::string_view key);

}  // namespace fw
