#pragma once
// The property checks of the fuzz targets: a property that does not hold ends the run at once, and the
// fuzzer keeps the input that broke it.

#include <cstdlib>

namespace base::testing {

inline void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace base::testing
