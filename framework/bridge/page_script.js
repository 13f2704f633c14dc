// The page end of the command bridge, added to every page before the page's own scripts. The host calls this
// function with its message channel's name, the name of the page global to define, this run's invocation key,
// the deepest nesting its JSON reader takes and the error text of a call that ends without an answer; it defines
// that global (invoke, transformCallback, unregisterCallback) on top of the web view's message channel.
//
// Each call is posted as the JSON text {key, doc, cmd, args} or {key, doc, cmd, bytes}; `doc` is a random tag of
// the document that sent it, so calls from a document that has since been replaced can be told apart. The host
// answers with "1" + the reply's JSON or "0" + the error's JSON. The functions the page could replace later
// (JSON, Array.from, crypto) are taken when the script runs, before any page script.
// Every call settles: the host reads no message nested deeper than its JSON reader allows, so such a call is
// refused here instead of being posted; and a reply that the host released unanswered (it settles with nothing)
// fails the call.
(function (channelName, globalName, key, maxDepth, unanswered) {
  'use strict';
  var channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers[channelName];
  if (!channel || window[globalName]) return;
  var post = channel.postMessage.bind(channel);
  var stringify = JSON.stringify, parse = JSON.parse, arrayFrom = Array.from;
  var isBytes = function (v) { return v instanceof Uint8Array; };
  var docBytes = new Uint8Array(16);
  crypto.getRandomValues(docBytes);
  var doc = arrayFrom(docBytes, function (b) { return (b < 16 ? '0' : '') + b.toString(16); }).join('');
  var callbacks = new Map();
  var nextCallback = 1;
  function transformCallback(fn, once) {
    var id = nextCallback++;
    callbacks.set(id, { fn: fn, once: once === true });
    return id;
  }
  function unregisterCallback(id) { callbacks.delete(id); }
  function deliver(id, data) {
    var entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.fn(data);
  }
  // The deepest nesting of arrays and objects in a JSON text, strings skipped (as the host counts it). A string
  // is passed over with indexOf: to the first quotation mark that no odd run of backslashes escapes.
  function nesting(text) {
    var depth = 0, deepest = 0;
    for (var i = 0; i < text.length; i++) {
      var c = text.charCodeAt(i);
      if (c === 34) {
        var slashes;
        do {
          i = text.indexOf('"', i + 1);
          if (i < 0) return deepest;
          for (slashes = 0; text.charCodeAt(i - 1 - slashes) === 92; slashes++) {}
        } while (slashes % 2 === 1);
      } else if (c === 91 || c === 123) {
        if (++depth > deepest) deepest = depth;
      } else if (c === 93 || c === 125) {
        depth--;
      }
    }
    return deepest;
  }
  function invoke(cmd, args) {
    if (args === undefined) args = {};
    var name = String(cmd);
    var message = { key: key, doc: doc, cmd: name };
    if (isBytes(args)) message.bytes = arrayFrom(args); else message.args = args;
    var text;
    try { text = stringify(message); } catch (e) { return Promise.reject(String(e)); }
    if (nesting(text) > maxDepth)
      return Promise.reject('Command ' + name + ' not sent: its arguments are nested deeper than ' + (maxDepth - 1) +
                            ' levels');
    return post(text).then(function (answer) {
      if (typeof answer !== 'string') throw 'Command ' + name + unanswered;
      var value = parse(answer.slice(1));
      if (answer.charAt(0) === '1') return value;
      throw value;
    });
  }
  var bridge = { invoke: invoke, transformCallback: transformCallback, unregisterCallback: unregisterCallback };
  Object.defineProperty(bridge, Symbol.for('bridge.deliver'), { value: deliver });
  Object.defineProperty(window, globalName, { value: Object.freeze(bridge), enumerable: false });
})
