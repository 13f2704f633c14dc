#include "base/log/standard_streams.hpp"
#include "framework/backend/termination_signals.hpp"
#include "src/startup.hpp"

#ifdef QUORVANE_AUTOMATION
#include "src/test_build_hooks.hpp"
#endif

namespace {

// Run from the program's pre-initialisation array, before main and even before the constructors of the shared
// libraries (some of which open files, and WebKit's take a good part of the start-up time):
// - a launcher may have closed standard output or error: they are opened on /dev/null before anything opens a
//   file;
// - the first termination signal from here on ends the program normally once set-up is done, not at once; a
//   second one before then ends it at once; one the program was started with ignored stays ignored.
void before_everything(int, char**, char**) {
  base::log::open_missing_standard_streams();
  fw::backend::catch_termination_signals();
}
[[gnu::section(".preinit_array"), gnu::used]] void (*const before_everything_first)(int, char**,
                                                                                    char**) = before_everything;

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
