// Runs the opener's link-click script against a small fake of the page's document and checks which
// clicks it sends to "plugin:opener|open_url". Usage: node link_click_test.mjs link_click.js
import { readFileSync } from 'node:fs';
import vm from 'node:vm';
import assert from 'node:assert/strict';

const script = readFileSync(process.argv[2], 'utf8');

function load() {
  const listeners = [];
  const invoked = [];
  const context = {
    URL,
    document: { addEventListener: (type, fn) => listeners.push({ type, fn }) },
    window: { __bridge__: { invoke: (cmd, args) => { invoked.push({ cmd, args }); return Promise.resolve(null); } } },
  };
  vm.runInNewContext(script, context)('__bridge__');
  return { listeners, invoked };
}

function element(nodeName, props = {}, parent = null) {
  const el = { nodeName, parent, ...props };
  el.closest = (selector) => {
    for (let e = el; e; e = e.parent) if (e.nodeName.toLowerCase() === selector) return e;
    return null;
  };
  return el;
}

function click(target, options = {}) {
  const path = [];
  for (let e = target; e; e = e.parent) path.push(e);
  return {
    target,
    button: 0,
    defaultPrevented: false,
    metaKey: false, altKey: false, ctrlKey: false, shiftKey: false,
    composedPath: () => path,
    prevented: false,
    preventDefault() { this.prevented = true; },
    ...options,
  };
}

const body = element('BODY');
const link = (href, target = '') => element('A', { href, target }, body);
const blank = (href) => link(href, '_blank');

const cases = [
  ['new-window https link', click(blank('https://careers.example.com/apply')), 'https://careers.example.com/apply'],
  ['new-window http link', click(blank('http://example.com/')), 'http://example.com/'],
  ['mailto link', click(blank('mailto:jobs@example.com')), 'mailto:jobs@example.com'],
  ['tel link', click(blank('tel:+6221555')), 'tel:+6221555'],
  ['same-window link', click(link('https://example.com/')), null],
  ['Ctrl on a same-window link', click(link('https://example.com/'), { ctrlKey: true }), 'https://example.com/'],
  ['Shift on a same-window link', click(link('https://example.com/'), { shiftKey: true }), 'https://example.com/'],
  ['Meta held', click(blank('https://example.com/'), { metaKey: true }), null],
  ['Alt held', click(blank('https://example.com/'), { altKey: true }), null],
  ['middle button', click(blank('https://example.com/'), { button: 1 }), null],
  ['already handled', click(blank('https://example.com/'), { defaultPrevented: true }), null],
  ['javascript: link', click(blank('javascript:alert(1)')), null],
  ['file link', click(blank('file:///etc/passwd')), null],
  ['the app\'s own page', click(blank('quorvane://localhost/profile')), null],
  ['link without address', click(blank('')), null],
  ['no link at all', click(element('SPAN', {}, body)), null],
  ['icon inside a link', click(element('svg', {}, element('SPAN', {}, blank('https://x.example/')))), 'https://x.example/'],
  ['SVG link', click(element('a', { href: { baseVal: 'https://x' }, target: '_blank' }, body)), null],
  ['path not offered', click(element('SPAN', {}, blank('https://y.example/')), { composedPath: undefined }), 'https://y.example/'],
];

let failures = 0;
for (const [name, event, expected] of cases) {
  const { listeners, invoked } = load();
  try {
    assert.equal(listeners.length, 1);
    assert.equal(listeners[0].type, 'click');
    listeners[0].fn(event);
    if (expected === null) {
      assert.deepEqual(invoked, []);
      assert.equal(event.prevented, false);
    } else {
      // The script's objects come from another realm: compare their JSON forms.
      assert.equal(JSON.stringify(invoked), JSON.stringify([{ cmd: 'plugin:opener|open_url', args: { url: expected } }]));
      assert.equal(event.prevented, true);
    }
  } catch (e) {
    failures++;
    console.error(`FAIL ${name}: ${e.message}`);
  }
}
console.log(`link-click script: ${cases.length - failures}/${cases.length} cases passed`);
process.exit(failures ? 1 : 0);
