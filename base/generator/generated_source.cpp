/*
 * Helpers that the build-time generators share. read_invocation checks main's arguments;
 * cpp_literal and function_definition build the text of the output source; write_source puts that
 * text in place.
 */
#include "base/generator/generated_source.hpp"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

namespace base::generator {

Result<Invocation, std::string> read_invocation(int argc, const char* const* argv, std::string_view program,
                                                std::string_view input_name) {
  // argc counts the program name, so 4 means exactly three arguments. argv[0] is never read.
  if (argc != 4) return err(fmt::format("usage: {} {} <output .cpp> <qualified function name>", program, input_name));
  return Invocation{argv[1], argv[2], argv[3]};
}

std::string cpp_literal(std::string_view text) {
  std::string out = "\"";
  // Reading the bytes as unsigned char makes bytes of 0x80 and above compare as large and format
  // as octal 200 to 377.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c >= 0x20 && c < 0x7f && c != '?') {
      out += static_cast<char>(c);
    } else {
      // The octal escape always has three digits, and an octal escape never takes more than three.
      // A digit that follows therefore cannot join it: NUL then '1' gives "\0001".
      out += fmt::format("\\{:03o}", c);
    }
  }
  return out + "\"";
}

std::string function_definition(std::string_view qualified_name, std::string_view return_type,
                                std::string_view return_expression) {
  // The split is at the last "::". "fw::acl::fixture_acl" gives the namespace "fw::acl", written
  // as one nested namespace definition, and the name "fixture_acl".
  const std::size_t split = qualified_name.rfind("::");
  const std::string_view ns = split == std::string_view::npos ? "" : qualified_name.substr(0, split);
  const std::string_view name = split == std::string_view::npos ? qualified_name : qualified_name.substr(split + 2);
  std::string out;
  if (!ns.empty()) out += fmt::format("namespace {} {{\n\n", ns);
  out += fmt::format("{} {}() {{\n  return {};\n}}\n", return_type, name, return_expression);
  if (!ns.empty()) out += fmt::format("\n}}  // namespace {}\n", ns);
  return out;
}

Result<void, std::string> write_source(const std::filesystem::path& output, const std::string& source) {
  // The temporary file sits beside the output, so the rename stays within one directory.
  const std::filesystem::path temporary = output.string() + ".tmp";
  {
    // The inner block closes the stream before the rename. A failed open or a failed write leaves
    // the stream's fail state set.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << source;
    if (!out) return err("cannot write " + temporary.string());
  }
  std::error_code error;
  // The error_code overload reports a failure here instead of throwing.
  std::filesystem::rename(temporary, output, error);
  if (error) return err("cannot write " + output.string() + ": " + error.message());
  return {};
}

}  // namespace base::generator
