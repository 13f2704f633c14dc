// Added before every other page script by both programs of the benchmark. Marks the page's first script, makes
// sure one command goes out once the document is parsed, then (after the page has settled) runs the sequential
// round trips. Marks go over the message channel; both programs write them to standard error.
(function () {
  'use strict';
  var channel = window.webkit.messageHandlers.quorvane;
  var mark = function (text) { channel.postMessage(text).catch(function () {}); };
  mark('probe:first-script ' + Date.now());
  document.addEventListener('DOMContentLoaded', function () {
    var bridge = window.__QUORVANE__;
    bridge.invoke('plugin:app|name').catch(function () {}).then(function () {
      setTimeout(function () {
        mark('probe:loaded');
        setTimeout(async function () {
          mark('probe:roundtrips-start');
          for (var i = 0; i < 1000; i++) await bridge.invoke('plugin:app|name').catch(function () {});
          mark('probe:done');
        }, 1500);
      }, 2000);
    });
  });
})();
