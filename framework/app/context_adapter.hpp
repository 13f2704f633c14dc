#pragma once
// Turns the application's compiled-in context into what the framework runs from.

#include "framework/app/app_spec.hpp"
#include "framework/app/stand_in_context.hpp"

namespace fw {

using AppContext = stand_in::Context;

AppSpec app_spec_from(AppContext context);

}  // namespace fw
