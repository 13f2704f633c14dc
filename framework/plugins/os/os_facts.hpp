#pragma once
// Facts about the operating system that the os plug-in tells the page.

#include <optional>
#include <string>
#include <string_view>

namespace fw::plugins::os {

// The line-end sequence of this system.
inline constexpr std::string_view kLineEnding = "\n";

// The kind of system, as the page names it.
inline constexpr std::string_view kOsType = "linux";
inline constexpr std::string_view kPlatform = "linux";
inline constexpr std::string_view kFamily = "unix";

// The file-name extension of programs, without the dot; empty here.
inline constexpr std::string_view kExeExtension = "";

// The processor architecture the program was built for: "x86_64", "aarch64", ...
std::string_view arch();

// The kernel release ("6.1.0-18-amd64"); empty when it cannot be read.
std::string version();

// The facts the page script publishes, as one JSON object of strings: eol, os_type, platform, family,
// version, arch and exe_extension, in that order.
std::string facts_json();

// The host name; empty when it cannot be read.
std::string hostname();

// The user's language as a BCP-47 tag ("en-US") from LC_ALL, LC_MESSAGES or LANG (the first that is set);
// nothing for the "C" and "POSIX" locales or when none is set.
std::optional<std::string> locale();

// A POSIX locale name ("en_US.UTF-8", "de_DE@euro") as a BCP-47 tag ("en-US", "de-DE"); nothing for
// "C", "POSIX" and the empty name.
std::optional<std::string> bcp47_from_posix(std::string_view name);

}  // namespace fw::plugins::os
