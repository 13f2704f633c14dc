#pragma once
// The pieces that the build-time generators (the ACL table, the asset table) share: their command line, and
// what they write into a C++ source alike: string literals, the function the source defines, and the writing
// of the file itself.

#include "base/core/result.hpp"

#include <filesystem>
#include <string>
#include <string_view>

namespace base::generator {

// A generator's command line: `<program> <input folder> <output .cpp> <qualified function name>`.
struct Invocation {
  std::filesystem::path input;
  std::filesystem::path output;
  std::string function;
};

// The invocation in main's arguments, or the usage text "usage: <program> <input_name> <output .cpp> <qualified
// function name>" when there are not exactly three.
Result<Invocation, std::string> read_invocation(int argc, const char* const* argv, std::string_view program,
                                                std::string_view input_name);

// A C++ string literal holding `text` exactly (every byte that is not plain printable ASCII as an octal
// escape, "?" too, so that no trigraph can form).
std::string cpp_literal(std::string_view text);

// The definition of the function `qualified_name` ("ns::sub::name", or a plain name), in its namespaces:
// `return_type name() { return <return_expression>; }`.
std::string function_definition(std::string_view qualified_name, std::string_view return_type,
                                std::string_view return_expression);

// Writes `source` to `output` through a temporary file renamed into place, so that a build never sees half
// a file. Fails with "cannot write <file>" or "cannot write <file>: <reason>".
Result<void, std::string> write_source(const std::filesystem::path& output, const std::string& source);

}  // namespace base::generator
