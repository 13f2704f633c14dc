#include "base/log/standard_streams.hpp"
#include "src/startup.hpp"

#ifdef QUORVANE_AUTOMATION
#include "src/test_build_hooks.hpp"
#endif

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
  return quorvane::run(quorvane::test_build::startup_hooks(argc, argv));
#else
  (void)argc;
  (void)argv;
  return quorvane::run();
#endif
}
