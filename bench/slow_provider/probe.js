// Added before every other page script of the app by bench/slow_provider/run.py. Once the page has settled (six
// seconds into its life, its animations over) and after a warm-up, it times sequential round trips of three
// commands: one answered on the UI thread, a store's `get` and one answered through the worker pool
// (`get_store`). First idle; then it sends 100 `get_profile` calls to a provider that answers only after the
// benchmark is over, and keeps calling the three kinds in turn for three seconds while the calls go out; then,
// the calls waiting at the provider, the same round trips as idle. The host keeps the arrival times of the calls
// until "probe:flush <label>"; a call's round trip is the time from its arrival to the next one's, as each answer
// is awaited. "probe:phase <name>" marks where the phases begin. Marks go over the message channel; the host
// writes them to standard error.
(function () {
  'use strict';
  var channel = window.webkit.messageHandlers.quorvane;
  var mark = function (text) { channel.postMessage(text).catch(function () {}); };

  var START_AT_MS = 6000;  // page clock: the page has drawn and made its own first calls (as bench/probe.js)
  var SETTLED_WITHIN_MS = 3000;  // then at most this long for its animations to end
  var ROUND_TRIPS = 1000;  // of each kind, in each phase
  var WARM_UP = 1000;      // calls of each kind before the first phase
  var PROFILE_CALLS = 100;
  var SENDING_MS = 3000;   // long enough for every profile call to probe and reach the provider
  var STORE = 'bench-slow-provider.json';
  var failures = 0;
  var calls = {};          // filled in once the store is loaded

  function invoke(cmd, args) {
    return window.__QUORVANE__.invoke(cmd, args);
  }

  function call(kind) {
    return invoke(calls[kind][0], calls[kind][1]).catch(function () { failures++; });
  }

  async function roundTrips(phase) {
    for (var kind of ['ui', 'store', 'pool']) {
      mark('probe:flush before');
      for (var i = 0; i < ROUND_TRIPS; i++) await call(kind);
      mark('probe:flush ' + phase + '-' + kind);
    }
  }

  function frame() {
    return new Promise(function (resolve) { requestAnimationFrame(function () { resolve(); }); });
  }

  // Until no animation runs (or the limit), then two frames: the page leaves the measurement alone.
  async function pageSettled() {
    var limit = performance.now() + SETTLED_WITHIN_MS;
    while (document.getAnimations().length > 0 && performance.now() < limit) await frame();
    await frame();
    await frame();
  }

  async function run() {
    await pageSettled();
    var rid = await invoke('plugin:store|load', { path: STORE });
    await invoke('plugin:store|set', { rid: rid, key: 'bench', value: { text: 'slow provider', n: [1, 2, 3] } });
    calls = {
      ui: ['plugin:app|name', {}],
      store: ['plugin:store|get', { rid: rid, key: 'bench' }],
      pool: ['plugin:store|get_store', { path: STORE }],
    };
    for (var kind in calls) for (var i = 0; i < WARM_UP; i++) await call(kind);
    mark('probe:phase idle');
    await roundTrips('idle');
    mark('probe:phase sending');

    // The profile calls: none of them may settle before the measurement is over.
    var settled = 0, profileFailures = [];
    mark('probe:flush before');
    for (var n = 0; n < PROFILE_CALLS; n++) {
      invoke('get_profile', { accessToken: 'ya29.bench-slow-provider-' + n }).then(
        function () { settled++; },
        function (e) { settled++; if (profileFailures.length < 3) profileFailures.push(String(e)); });
    }
    mark('probe:flush profile-calls');
    // While they are being sent (each probes, then opens its request), the three kinds in turn.
    var until = performance.now() + SENDING_MS;
    while (performance.now() < until) for (var kind of ['ui', 'store', 'pool']) await call(kind);
    mark('probe:flush sending');
    mark('probe:phase waiting');
    await roundTrips('waiting');
    mark('probe:phase done');
    mark('probe:result ' + JSON.stringify({
      failures: failures, profile_calls: PROFILE_CALLS, profile_settled: settled, profile_failures: profileFailures,
    }));
  }

  document.addEventListener('DOMContentLoaded', function () {
    setTimeout(function () {
      run().catch(function (e) { mark('probe:result ' + JSON.stringify({ error: String(e) })); });
    }, Math.max(0, START_AT_MS - performance.now()));
  });
})();
