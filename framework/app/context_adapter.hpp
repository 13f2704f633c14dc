#pragma once
// Turns the application's compiled-in context and the names of its page into what the framework runs from.

#include "framework/app/app_description.hpp"
#include "framework/context/context.hpp"

namespace fw {

AppDescription app_description_from(Context context, PageNames page);

}  // namespace fw
