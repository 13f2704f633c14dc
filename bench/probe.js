// Added before every other page script by both programs of the window benchmark. Marks the page's first script
// and sends one command once the document is parsed. It records the page's own calls (command, arguments and the
// answer) until the page has settled: the jobs list shown, no animation running and the document unchanged for
// a second. Two frames later it reports where the jobs heading is, when the page settled and those calls. Half a
// second later (the benchmark reads the memory and its last grab of the screen meanwhile) it marks the start and
// the end of REST_MS at rest, then times sequential round trips of a command answered on the UI thread and of
// one answered through the worker pool (the host keeps the arrival times until "probe:flush"), then bursts of
// concurrent calls of both kinds and of log calls, timed here in bulk (the page's clock has a resolution of one
// millisecond). Marks go over the message channel; both programs write them to standard error.
(function () {
  'use strict';
  var channel = window.webkit.messageHandlers.quorvane;
  var post = channel.postMessage.bind(channel);
  var mark = function (text) { post(text).catch(function () {}); };
  mark('probe:first-script ' + Date.now());

  // The page's calls until it has settled, as [command, arguments, answer]: the bridge, added after this
  // script, posts through this function. Fields that differ between documents or programs are left out.
  var pageCalls = [];
  var recording = true;
  channel.postMessage = function (text) {
    var sent = post(text);
    if (!recording || typeof text !== 'string' || text.indexOf('probe:') === 0) return sent;
    var message = JSON.parse(text), entry = [message.cmd, JSON.stringify(message.args), null];
    pageCalls.push(entry);
    return sent.then(function (answer) { entry[2] = answer; return answer; });
  };

  var IDLE_MS = 1000;            // the document unchanged this long, no animation running: settled
  var SETTLE_LIMIT_MS = 30000;   // page clock
  var REST_MS = 60000;           // window_runs.py may give another figure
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

  function jobsListShown() {
    return !!document.querySelector('main h1') && document.querySelectorAll('main .space-y-4 > *').length > 0;
  }

  function sleep(ms) {
    return new Promise(function (resolve) { setTimeout(resolve, ms); });
  }

  function animating() {
    return document.getAnimations().some(function (a) { return a.playState === 'running' || a.pending; });
  }

  // Until the jobs list is shown, no animation runs and the document has not changed for IDLE_MS (or the
  // limit); false at the limit.
  async function pageSettled() {
    var changed = performance.now();
    var observer = new MutationObserver(function () { changed = performance.now(); });
    observer.observe(document, { subtree: true, childList: true, attributes: true, characterData: true });
    try {
      while (performance.now() < SETTLE_LIMIT_MS) {
        if (!jobsListShown() || animating()) changed = performance.now();
        else if (performance.now() - changed >= IDLE_MS) return true;
        await sleep(50);
      }
      return false;
    } finally {
      observer.disconnect();
    }
  }

  function frame() {
    return new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
  }

  async function run() {
    var settled = await pageSettled();
    await frame();
    await frame();
    recording = false;
    mark('probe:page-calls ' + JSON.stringify(pageCalls));
    mark('probe:settled ' + Date.now() + ' ' + (settled ? 'yes' : 'no'));
    mark('probe:heading ' + heading());
    // The benchmark reads the memory and takes its last grab of the screen now; the rest waits until then.
    await sleep(500);
    mark('probe:rest start');
    await sleep(REST_MS);
    mark('probe:rest end');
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
    run();
  });
})();
