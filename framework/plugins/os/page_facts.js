// Tells the page the operating system's facts before its own scripts run. The host calls this function with the
// name of the page global to define and the facts; the global is a frozen object with eol, os_type, platform,
// family, version, arch and exe_extension, which the page cannot replace.
(function (globalName, facts) {
  'use strict';
  Object.defineProperty(window, globalName, { value: Object.freeze(facts), enumerable: false });
})
