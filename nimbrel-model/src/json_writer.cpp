/*
 * Appends members one by one to a buffer that starts as "{". finish closes the buffer and hands it
 * back, so it is called once, after the last member.
 */
#include "nimbrel-model/src/json_writer.hpp"

#include "framework/json/json_string.hpp"

namespace nimbrel_model {

void CompactObject::key(std::string_view name) {
  // A comma goes in only when something besides the opening "{" is already there, so the first
  // member has none.
  if (out_.size() > 1) out_ += ',';
  out_ += fw::json_string(name);
  out_ += ':';
}

CompactObject& CompactObject::text(std::string_view name, std::string_view value) {
  key(name);
  out_ += fw::json_string(value);
  return *this;
}

CompactObject& CompactObject::optional_text(std::string_view name, const std::optional<std::string>& value) {
  key(name);
  out_ += value ? fw::json_string(*value) : std::string("null");
  return *this;
}

CompactObject& CompactObject::boolean(std::string_view name, bool value) {
  key(name);
  out_ += value ? "true" : "false";
  return *this;
}

CompactObject& CompactObject::integer(std::string_view name, std::int32_t value) {
  key(name);
  out_ += std::to_string(value);
  return *this;
}

// The buffer is moved out, so the writer holds no usable object after this call.
std::string CompactObject::finish() {
  out_ += '}';
  return std::move(out_);
}

}  // namespace nimbrel_model
