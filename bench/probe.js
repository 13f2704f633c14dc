// Added before every other page script by both programs of the window benchmark. Marks the page's first script
// and sends one command once the document is parsed. Six seconds into the page's life (after the memory reading
// at five) and two frames later, it reports where the jobs heading is (the page has settled), then times
// sequential round trips of a command answered on the UI thread and of one answered through the worker pool
// (the host keeps the arrival times until "probe:flush"), then bursts of concurrent calls of both kinds and of
// log calls, timed here in bulk (the page's clock has a resolution of one millisecond). Marks go over the
// message channel; both programs write them to standard error.
(function () {
  'use strict';
  var channel = window.webkit.messageHandlers.quorvane;
  var mark = function (text) { channel.postMessage(text).catch(function () {}); };
  mark('probe:first-script ' + Date.now());

  var START_AT_MS = 6000;  // page clock
  var ROUND_TRIPS = 1000;
  var CALLS = {
    ui: ['plugin:app|name', {}],
    pool: ['plugin:store|get_store', { path: 'bench-probe.json' }],
    log: ['plugin:log|log', { level: 3, message: 'bench probe' }],
  };
  // Burst size -> how many bursts are timed together.
  var BURSTS = [[1, 200], [10, 100], [100, 20], [1000, 5]];
  var failures = 0;

  function call(kind) {
    return window.__QUORVANE__.invoke(CALLS[kind][0], CALLS[kind][1]).catch(function () { failures++; });
  }

  function burst(kind, size) {
    var calls = new Array(size);
    for (var i = 0; i < size; i++) calls[i] = call(kind);
    return Promise.all(calls);
  }

  function heading() {
    var h = document.querySelector('main h1');
    if (!h) return 'none';
    var r = h.getBoundingClientRect(), k = window.devicePixelRatio || 1;
    return [r.left * k, r.top * k, r.width * k, r.height * k].map(Math.round).join(' ');
  }

  function frame() {
    return new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
  }

  async function run() {
    await frame();
    await frame();
    mark('probe:heading ' + heading());
    // The benchmark takes its last grab of the screen now; the calls wait until it is done.
    await new Promise(function (resolve) { setTimeout(resolve, 300); });
    for (var kind of ['ui', 'pool']) {
      mark('probe:flush before');
      for (var i = 0; i < ROUND_TRIPS; i++) await call(kind);
      mark('probe:flush roundtrips-' + kind);
    }
    var bursts = {};
    for (var kind of ['ui', 'pool', 'log']) {
      for (var [size, times] of BURSTS) {
        await burst(kind, size);  // warm-up
        var start = performance.now();
        for (var n = 0; n < times; n++) await burst(kind, size);
        bursts[kind + '-' + size] = (performance.now() - start) / times;
      }
    }
    mark('probe:flush bursts');
    mark('probe:result ' + JSON.stringify({ bursts: bursts, failures: failures }));
  }

  document.addEventListener('DOMContentLoaded', function () {
    window.__QUORVANE__.invoke('plugin:app|name').catch(function () {});
    setTimeout(run, Math.max(0, START_AT_MS - performance.now()));
  });
})();
