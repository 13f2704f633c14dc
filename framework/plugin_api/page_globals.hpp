#pragma once
// The names of the globals that the host's page scripts define in every page before the page's own scripts
// run. The application gives them (the page looks its host up under these names); the desktop layer names none.

#include <string>

namespace fw {

struct PageGlobals {
  std::string bridge;    // window.<bridge>: invoke, transformCallback, unregisterCallback (the bridge script)
  std::string os_facts;  // window.<os_facts>: the operating system's facts (the os plug-in's script)
};

}  // namespace fw
