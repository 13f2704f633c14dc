/*
 * Gathers facts about the system. Constants come from the header, the architecture from predefined
 * macros, the kernel release from uname, the host name from gethostname and the language from the
 * locale variables. facts_json writes the seven published facts as one JSON object in a fixed
 * order.
 */
#include "framework/plugins/os/os_facts.hpp"

#include "base/json/json_writer.hpp"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <utility>

namespace fw::plugins::os {

std::string_view arch() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#elif defined(__arm__)
  return "arm";
#elif defined(__riscv) && __riscv_xlen == 64
  return "riscv64";
#elif defined(__powerpc64__)
  return "powerpc64";
#elif defined(__s390x__)
  return "s390x";
#else
  return "unknown";
#endif
}

std::string version() {
  struct utsname name {};
  if (::uname(&name) != 0) return {};
  return name.release;
}

std::string facts_json() {
  const std::pair<std::string_view, std::string> facts[] = {
      {"eol", std::string(kLineEnding)},
      {"os_type", std::string(kOsType)},
      {"platform", std::string(kPlatform)},
      {"family", std::string(kFamily)},
      {"version", version()},
      {"arch", std::string(arch())},
      {"exe_extension", std::string(kExeExtension)},
  };
  base::JsonWriter json;
  json.begin_object();
  for (const auto& [name, value] : facts) json.key(name).string(value);
  return json.end_object().take();
}

std::string hostname() {
  char name[HOST_NAME_MAX + 1] = {};
  // The buffer is zeroed and one byte is held back, so the name stays terminated even when it is
  // cut short.
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

std::optional<std::string> bcp47_from_posix(std::string_view name) {
  // language[_territory][.codeset][@modifier]
  name = name.substr(0, name.find_first_of(".@"));
  if (name.empty() || name == "C" || name == "POSIX") return std::nullopt;
  std::string tag(name);
  for (char& c : tag)
    if (c == '_') c = '-';
  return tag;
}

std::optional<std::string> locale() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first non-empty variable decides, even when it names C or POSIX; the later variables are
    // then not read.
    if (value && value[0] != '\0') return bcp47_from_posix(value);
  }
  return std::nullopt;
}

}  // namespace fw::plugins::os
