// Tells the page the operating system's facts before its own scripts run: window.__QUORVANE_OS__ is a frozen
// object with eol, os_type, platform, family, version, arch and exe_extension, which the page cannot replace.
(function () {
  'use strict';
  Object.defineProperty(window, '__QUORVANE_OS__', { value: Object.freeze(@FACTS@), enumerable: false });
})();
