#pragma once
// What "get_token" and "get_profile" answer when the sign-in settings cannot be read: the ErrorResponse
// with code 4 (MissingConfig) and its long message, as a JSON object.

#include "nimbrel-model/src/records.hpp"

#include <optional>
#include <string>

namespace quorvane::sign_in {

inline std::string settings_failure() {
  using nimbrel_model::ErrorCode;
  return nimbrel_model::write_error_response(
      {ErrorCode::MissingConfig, std::string(nimbrel_model::message(ErrorCode::MissingConfig, std::nullopt))});
}

}  // namespace quorvane::sign_in
