#pragma once
// Turns the application's compiled-in context into what the framework runs from.

#include "framework/app/app_spec.hpp"
#include "framework/context/context.hpp"

namespace fw {

AppSpec app_spec_from(Context context);

}  // namespace fw
