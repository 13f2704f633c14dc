// Opens links that are meant for a new window (target "_blank", or clicked with Ctrl or Shift held) in the
// desktop's default application instead of the web view, for the schemes the opener allows. The host calls this
// function with the name of the page global that holds the command bridge.
(function (bridgeName) {
  'use strict';
  var schemes = ['http:', 'https:', 'mailto:', 'tel:'];

  // The nearest link element on the click's path.
  function nearestLink(event) {
    var path = typeof event.composedPath === 'function' ? event.composedPath() : [];
    for (var i = 0; i < path.length; i++) {
      var node = path[i];
      if (node && typeof node.nodeName === 'string' && node.nodeName.toUpperCase() === 'A') return node;
    }
    var target = event.target;
    return target && typeof target.closest === 'function' ? target.closest('a') : null;
  }

  document.addEventListener('click', function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var link = nearestLink(event);
    if (!link || typeof link.href !== 'string' || link.href === '') return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    var scheme;
    try {
      scheme = new URL(link.href).protocol;
    } catch (e) {
      return;
    }
    if (schemes.indexOf(scheme) === -1) return;
    event.preventDefault();
    window[bridgeName].invoke('plugin:opener|open_url', { url: link.href });
  });
})
