#include "framework/log/standard_streams.hpp"
#include "src/lib.hpp"

#include <cstring>

namespace {

// A launcher may have closed standard output or error. They are opened on /dev/null before anything opens a
// file: from the program's pre-initialisation array, which runs even before the constructors of the shared
// libraries (some of which open files).
void open_standard_streams(int, char**, char**) { fw::log::open_missing_standard_streams(); }
[[gnu::section(".preinit_array"), gnu::used]] void (*const open_standard_streams_first)(int, char**, char**) =
    open_standard_streams;

}  // namespace

int main(int argc, char** argv) {
#ifdef QUORVANE_AUTOMATION
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--automation") == 0) brenlo::allow_automation();
#else
  (void)argc;
  (void)argv;
#endif
  return brenlo::run();
}
