#include "src/lib.hpp"

#include <cstring>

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
