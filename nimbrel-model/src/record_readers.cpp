// The readers of UserInfo and TokenResponse from a JSON text, object or array form. One rapidjson SAX
// pass: the handler checks keys, kinds and lengths as the events come, so the first fault in the text is
// the one reported, with the position where it was seen.

#include "base/json/json_reader.hpp"
#include "base/json/value_description.hpp"
#include "base/text/utf8.hpp"
#include "nimbrel-model/src/json_position.hpp"
#include "nimbrel-model/src/reader_errors.hpp"
#include "nimbrel-model/src/records.hpp"

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <variant>
#include <vector>

namespace nimbrel_model {

namespace json = base::json;

namespace {

enum class Kind { String, OptionalString, Bool, I32 };

struct Field {
  std::string_view name;
  Kind kind;
};

struct Shape {
  std::string_view expecting;    // "struct UserInfo"
  std::string_view length_text;  // "struct UserInfo with 7 elements"
  std::span<const Field> fields;
};

// What a field received: null, a boolean, an integer or a string.
using Slot = std::variant<std::monostate, bool, std::int32_t, std::string>;

std::string_view expectation(Kind kind) {
  switch (kind) {
    case Kind::Bool: return "a boolean";
    case Kind::I32: return "i32";
    default: return "a string";
  }
}

class RecordHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, RecordHandler> {
 public:
  RecordHandler(const Shape& shape, std::string_view text, const TextStream& stream)
      : shape_(shape), text_(text), stream_(stream), slots_(shape.fields.size()) {}

  const std::optional<std::string>& error() const { return error_; }
  std::vector<std::optional<Slot>>& slots() { return slots_; }

  bool Null() { return value({Slot{}, Raw{}}); }
  bool Bool(bool b) { return value({Slot{b}, Raw{b}}); }
  bool Int(int i) { return integer(i); }
  bool Uint(unsigned u) { return integer(u); }
  bool Int64(std::int64_t i) { return integer(i); }
  bool Uint64(std::uint64_t u) { return value({std::nullopt, Raw{u}, true}); }
  bool Double(double d) { return value({std::nullopt, Raw{d}}); }
  bool String(const char* s, rapidjson::SizeType n, bool) {
    if (!base::text::is_valid_utf8({s, n})) return fail(std::string(kLoneSurrogate));
    return value({Slot{std::string(s, n)}, Raw{std::string_view(s, n)}});
  }
  // The reader announces a bracket before it takes it from the stream.
  bool StartObject() {
    return at_bracket([&] { return enter() && start(Container::Map); });
  }
  bool StartArray() {
    return at_bracket([&] { return enter() && start(Container::Sequence); });
  }
  bool EndObject(rapidjson::SizeType) {
    return at_bracket([&] { return leave() && end(); });
  }
  bool EndArray(rapidjson::SizeType) {
    return at_bracket([&] { return leave() && end(); });
  }

  bool Key(const char* s, rapidjson::SizeType n, bool) {
    const std::string_view key(s, n);
    if (!base::text::is_valid_utf8(key)) return fail(std::string(kLoneSurrogate));
    if (skip_depth_ > 0) return true;
    pending_ = kNoField;
    for (std::size_t i = 0; i < shape_.fields.size(); ++i) {
      if (shape_.fields[i].name != key) continue;
      if (slots_[i]) return fail(duplicate_field(key));
      pending_ = static_cast<int>(i);
    }
    return true;
  }

 private:
  static constexpr int kNoField = -1;
  enum class Mode { Root, Object, Array, Done };

  enum class Container { Map, Sequence };
  // A value as its event delivered it; described only when it goes into an error text.
  using Raw = std::variant<std::monostate, bool, std::int64_t, std::uint64_t, double, std::string_view, Container>;

  // What a field could take of a value (nothing for a fraction, an integer beyond the signed 32-bit range or
  // a container), and the value itself.
  struct Found {
    std::optional<Slot> slot;
    Raw raw;
    bool integer_out_of_range = false;
  };

  static std::string describe_raw(const Raw& raw) {
    struct {
      std::string operator()(std::monostate) const { return json::describe_null(); }
      std::string operator()(bool b) const { return json::describe_bool(b); }
      std::string operator()(std::int64_t i) const { return json::describe_integer(i); }
      std::string operator()(std::uint64_t u) const { return json::describe_unsigned(u); }
      std::string operator()(double d) const { return json::describe_float(d); }
      std::string operator()(std::string_view s) const { return json::describe_string(s); }
      std::string operator()(Container c) const {
        return c == Container::Map ? json::describe_map() : json::describe_sequence();
      }
    } describer;
    return std::visit(describer, raw);
  }

  bool fail(std::string text) {
    error_ = std::move(text) + position_suffix(text_, stream_.Tell() + (bracket_ ? 1 : 0));
    return false;
  }

  template <class F>
  bool at_bracket(F&& event) {
    bracket_ = true;
    const bool go_on = event();
    bracket_ = false;
    return go_on;
  }

  bool integer(std::int64_t v) {
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
      return value({std::nullopt, Raw{v}, true});
    return value({Slot{static_cast<std::int32_t>(v)}, Raw{v}});
  }

  // A whole value at the record's level (a scalar, or the start of a container that is not skipped).
  bool value(Found found) {
    if (skip_depth_ > 0) return true;
    if (mode_ == Mode::Root) return fail(json::invalid_type(describe_raw(found.raw), shape_.expecting));
    if (mode_ == Mode::Object && pending_ == kNoField) return true;  // a member that is no field
    if (mode_ == Mode::Array && next_ >= shape_.fields.size()) return fail("trailing characters");
    const std::size_t index = mode_ == Mode::Object ? static_cast<std::size_t>(pending_) : next_;
    const Kind kind = shape_.fields[index].kind;
    if (found.slot && fits(kind, *found.slot)) {
      slots_[index] = std::move(*found.slot);
      if (mode_ == Mode::Array) ++next_;
      pending_ = kNoField;
      return true;
    }
    if (found.integer_out_of_range && kind == Kind::I32)
      return fail(json::invalid_value(describe_raw(found.raw), "i32"));
    return fail(json::invalid_type(describe_raw(found.raw), expectation(kind)));
  }

  static bool fits(Kind kind, const Slot& slot) {
    switch (kind) {
      case Kind::String: return std::holds_alternative<std::string>(slot);
      case Kind::OptionalString:
        return std::holds_alternative<std::string>(slot) || std::holds_alternative<std::monostate>(slot);
      case Kind::Bool: return std::holds_alternative<bool>(slot);
      case Kind::I32: return std::holds_alternative<std::int32_t>(slot);
    }
    return false;
  }

  // Nesting is counted in skipped members too: a text deeper than the limit is refused where it goes too deep.
  bool enter() { return ++depth_ <= base::kMaxJsonDepth || fail(nested_too_deep()); }
  bool leave() {
    --depth_;
    return true;
  }

  bool start(Container container) {
    if (skip_depth_ > 0) {
      ++skip_depth_;
      return true;
    }
    if (mode_ == Mode::Root) {
      mode_ = container == Container::Map ? Mode::Object : Mode::Array;
      return true;
    }
    if (mode_ == Mode::Object && pending_ == kNoField) {
      skip_depth_ = 1;  // the value of a member that is no field is skipped whole
      return true;
    }
    return value({std::nullopt, Raw{container}});
  }

  bool end() {
    if (skip_depth_ > 0) {
      --skip_depth_;
      return true;
    }
    if (mode_ == Mode::Array && next_ < shape_.fields.size()) return fail(invalid_length(next_, shape_.length_text));
    if (mode_ == Mode::Object) {
      for (std::size_t i = 0; i < shape_.fields.size(); ++i)
        if (!slots_[i] && shape_.fields[i].kind != Kind::OptionalString)
          return fail(missing_field(shape_.fields[i].name));
    }
    mode_ = Mode::Done;
    return true;
  }

  const Shape& shape_;
  std::string_view text_;
  const TextStream& stream_;
  std::vector<std::optional<Slot>> slots_;
  Mode mode_ = Mode::Root;
  int pending_ = kNoField;
  std::size_t next_ = 0;
  int skip_depth_ = 0;
  std::size_t depth_ = 0;
  bool bracket_ = false;
  std::optional<std::string> error_;
};

// Reads the text into the shape's slots, or returns the first error.
base::Result<std::vector<std::optional<Slot>>, std::string> read_slots(std::string_view text, const Shape& shape) {
  TextStream stream(text);
  RecordHandler handler(shape, text, stream);
  rapidjson::Reader reader;
  const rapidjson::ParseResult result = reader.Parse<kRecordParseFlags>(stream, handler);
  if (handler.error()) return base::err(*handler.error());
  if (result.IsError()) return base::err(syntax_error_text(text, result));
  if (auto trailing = check_trailing(text, stream.Tell()); !trailing) return base::err(trailing.error());
  return std::move(handler.slots());
}

std::string take_string(std::optional<Slot>& slot) { return std::get<std::string>(std::move(*slot)); }

std::optional<std::string> take_optional(std::optional<Slot>& slot) {
  if (!slot || std::holds_alternative<std::monostate>(*slot)) return std::nullopt;
  return std::get<std::string>(std::move(*slot));
}

constexpr std::array<Field, 7> kUserInfoFields{{
    {"id", Kind::String},
    {"email", Kind::String},
    {"verified_email", Kind::Bool},
    {"name", Kind::String},
    {"given_name", Kind::String},
    {"family_name", Kind::String},
    {"picture", Kind::String},
}};
constexpr Shape kUserInfo{"struct UserInfo", "struct UserInfo with 7 elements", kUserInfoFields};

constexpr std::array<Field, 6> kTokenResponseFields{{
    {"access_token", Kind::String},
    {"expires_in", Kind::I32},
    {"refresh_token", Kind::OptionalString},
    {"refresh_token_expires_in", Kind::OptionalString},
    {"scope", Kind::String},
    {"token_type", Kind::String},
}};
constexpr Shape kTokenResponse{"struct TokenResponse", "struct TokenResponse with 6 elements", kTokenResponseFields};

}  // namespace

base::Result<UserInfo, std::string> read_user_info(std::string_view json) {
  auto slots = read_slots(json, kUserInfo);
  if (!slots) return base::err(std::move(slots).error());
  auto& s = *slots;
  return UserInfo{take_string(s[0]), take_string(s[1]), std::get<bool>(*s[2]), take_string(s[3]),
                  take_string(s[4]), take_string(s[5]), take_string(s[6])};
}

base::Result<TokenResponse, std::string> read_token_response(std::string_view json) {
  auto slots = read_slots(json, kTokenResponse);
  if (!slots) return base::err(std::move(slots).error());
  auto& s = *slots;
  return TokenResponse{take_string(s[0]),   std::get<std::int32_t>(*s[1]),
                       take_optional(s[2]), take_optional(s[3]),
                       take_string(s[4]),   take_string(s[5])};
}

}  // namespace nimbrel_model
