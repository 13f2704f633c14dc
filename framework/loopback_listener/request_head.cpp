#include "framework/loopback_listener/request_head.hpp"

namespace fw::loopback_listener {
namespace {

// RFC 9110 token characters (methods and header names).
bool is_token(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~': return true;
    default: return false;
  }
}

// Request-target characters: visible ASCII and bytes beyond it.
bool is_target(unsigned char c) { return (c > 0x20 && c < 0x7F) || c >= 0x80; }

// Header value characters: visible ASCII, space, tab and bytes beyond ASCII.
bool is_value(unsigned char c) { return c == '\t' || (c >= 0x20 && c != 0x7F); }

class Cursor {
 public:
  explicit Cursor(std::string_view bytes) : bytes_(bytes) {}
  bool at_end() const { return pos_ >= bytes_.size(); }
  unsigned char peek() const { return static_cast<unsigned char>(bytes_[pos_]); }
  void skip() { ++pos_; }
  std::size_t pos() const { return pos_; }
  std::string_view slice(std::size_t from, std::size_t to) const { return bytes_.substr(from, to - from); }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

enum class Step { Done, Partial, Invalid };

// A line end: CRLF or LF.
Step newline(Cursor& in) {
  if (in.at_end()) return Step::Partial;
  if (in.peek() == '\n') {
    in.skip();
    return Step::Done;
  }
  if (in.peek() != '\r') return Step::Invalid;
  in.skip();
  if (in.at_end()) return Step::Partial;
  if (in.peek() != '\n') return Step::Invalid;
  in.skip();
  return Step::Done;
}

// One or more characters that `allowed` accepts, then `end` (which is passed over); `word` is set only when
// the whole of it has arrived.
Step word_until(Cursor& in, bool (*allowed)(unsigned char), char end, std::string_view& word) {
  const std::size_t start = in.pos();
  while (!in.at_end() && allowed(in.peek())) in.skip();
  if (in.at_end()) return Step::Partial;
  if (in.peek() != static_cast<unsigned char>(end) || in.pos() == start) return Step::Invalid;
  word = in.slice(start, in.pos());
  in.skip();
  return Step::Done;
}

HeadStatus status(Step step) { return step == Step::Partial ? HeadStatus::Partial : HeadStatus::Invalid; }

}  // namespace

HeadStatus parse_request_head(std::string_view bytes, RequestHead& head) {
  head = RequestHead{};
  Cursor in(bytes);

  while (!in.at_end() && (in.peek() == '\r' || in.peek() == '\n')) {
    if (Step s = newline(in); s != Step::Done) return status(s);
  }

  // Method, a space, the request target, a space.
  if (Step s = word_until(in, is_token, ' ', head.method); s != Step::Done) return status(s);
  if (Step s = word_until(in, is_target, ' ', head.path); s != Step::Done) return status(s);

  // "HTTP/1.0" or "HTTP/1.1", then the line end.
  for (char expected : std::string_view("HTTP/1.")) {
    if (in.at_end()) return HeadStatus::Partial;
    if (in.peek() != static_cast<unsigned char>(expected)) return HeadStatus::Invalid;
    in.skip();
  }
  if (in.at_end()) return HeadStatus::Partial;
  if (in.peek() != '0' && in.peek() != '1') return HeadStatus::Invalid;
  head.minor_version = in.peek() - '0';
  in.skip();
  if (Step s = newline(in); s != Step::Done) return status(s);

  // Headers until an empty line.
  while (true) {
    if (in.at_end()) return HeadStatus::Partial;
    if (in.peek() == '\r' || in.peek() == '\n') {
      if (Step s = newline(in); s != Step::Done) return status(s);
      return HeadStatus::Complete;
    }
    if (head.header_count == kMaxHeaders) return HeadStatus::TooManyHeaders;

    std::string_view name;
    if (Step s = word_until(in, is_token, ':', name); s != Step::Done) return status(s);

    while (!in.at_end() && (in.peek() == ' ' || in.peek() == '\t')) in.skip();
    const std::size_t value_start = in.pos();
    while (!in.at_end() && is_value(in.peek())) in.skip();
    std::size_t value_end = in.pos();
    if (Step s = newline(in); s != Step::Done) return status(s);
    std::string_view value = in.slice(value_start, value_end);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);

    head.headers[head.header_count++] = Header{name, value};
  }
}

}  // namespace fw::loopback_listener
