import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { startApp } from '../harness/app.mjs';
import { settle } from '../harness/page.mjs';
import { readScreenshot, saveScreenshot } from '../harness/screenshots.mjs';
import { eventually } from '../harness/wait.mjs';

// How long a step may take on a busy machine before the test gives up: a guard against hangs, not a timing check.
const patience = 15_000;

let app;
before(async () => { app = await startApp(); });
after(async () => { await app?.stop(); });

const question = 'senior devops jobs in denmark';
const markers = ['📍', '💼', '💰', '🔧'];

// The chat as the user sees it, as a page expression: one entry per message row, the typing indicator's dots
// and the quick prompts.
const chatState = `(() => {
  const list = document.querySelector('main .overflow-y-auto');
  if (!list) return null;
  const rows = [...list.querySelectorAll('.whitespace-pre-wrap')].map((p) => ({
    fromUser: !!p.closest('.flex-row-reverse'),
    text: p.innerText,
    bold: [...p.querySelectorAll('.font-bold')].map((b) => ({
      text: b.innerText, className: b.className, weight: getComputedStyle(b).fontWeight })),
    whiteSpace: getComputedStyle(p).whiteSpace,
  }));
  const dots = [...list.querySelectorAll('.animate-bounce')].map((d) => ({
    animation: getComputedStyle(d).animationName, delay: getComputedStyle(d).animationDelay }));
  const prompts = [...document.querySelectorAll('main button')].filter((b) => b.closest('.border-t')
    && !b.disabled && b.innerText.trim().length > 0).map((b) => b.innerText.trim());
  return { rows, dots, prompts, atEnd: list.scrollTop + list.clientHeight >= list.scrollHeight - 1 };
})()`;
const chat = () => app.driver.executeScript(`return ${chatState}`);

// Keeps, in the page, each distinct state the chat passes through from now on, so that a short-lived one (the
// typing indicator) is seen however slowly the test polls.
const recordChat = () => app.driver.executeScript(`
  const states = window.__e2eChatStates = [];
  const note = () => {
    const state = ${chatState};
    const key = JSON.stringify([state.rows.length, state.dots.length, state.prompts.length]);
    if (states.at(-1)?.key !== key) states.push({ key, state });
  };
  new MutationObserver(note).observe(document.querySelector('main'), { childList: true, subtree: true });
  note();`);
const recordedChat = () => app.driver.executeScript('return window.__e2eChatStates.map((s) => s.state)');

// Where each marker of the reply is drawn, in screenshot pixels.
function markerBoxes() {
  return app.driver.executeScript(`
    const [markers] = arguments;
    const reply = [...document.querySelectorAll('main .whitespace-pre-wrap')].at(-1);
    const walker = document.createTreeWalker(reply, NodeFilter.SHOW_TEXT);
    const boxes = {};
    for (let node; (node = walker.nextNode());) {
      for (const marker of markers) {
        const at = node.data.indexOf(marker);
        if (at < 0) continue;
        const range = document.createRange();
        range.setStart(node, at);
        range.setEnd(node, at + marker.length);
        const r = range.getBoundingClientRect();
        const scale = devicePixelRatio;
        boxes[marker] = { x: r.left * scale, y: r.top * scale, width: r.width * scale, height: r.height * scale,
                          indent: r.left - reply.getBoundingClientRect().left };
      }
    }
    return boxes;`, markers);
}

// How many pixels of a box are clearly coloured. Text is gray-800 (#1f2937, its channels at most 24 apart), so a
// glyph missing from the fonts, drawn as a box in the text colour, has none; even the grey wrench of the colour
// emoji font has a few dozen.
function colouredPixels(image, box) {
  let count = 0;
  for (let y = Math.ceil(box.y); y < Math.floor(box.y + box.height); y++) {
    for (let x = Math.ceil(box.x); x < Math.floor(box.x + box.width); x++) {
      const [r, g, b] = image.pixel(x, y);
      if (Math.max(r, g, b) - Math.min(r, g, b) > 40) count++;
    }
  }
  return count;
}

test('a question typed on the Ask AI tab is answered after the typing indicator, with bold runs', async () => {
  await (await app.driver.findElement(By.xpath('//nav//a[normalize-space()="Tanya AI"]'))).click();
  await eventually(async () => (await chat())?.prompts.length === 5, patience, 'the greeting and its quick prompts');
  assert.equal(await app.driver.executeScript('return location.pathname'), '/whats-for');
  const greeting = await chat();
  assert.equal(greeting.rows.length, 1);
  assert.equal(greeting.rows[0].fromUser, false);
  await settle(app.driver);
  await saveScreenshot(app.driver, 'assistant-greeting');

  const input = await app.driver.findElement(By.css('main input[type="text"]'));
  await recordChat();
  await input.sendKeys(question, Key.ENTER);
  await eventually(async () => (await chat()).rows.length === 3, patience, 'the reply');
  assert.equal(await input.getAttribute('value'), '');

  // Greeting with prompts; the question with the typing indicator and the prompts gone; the reply alone.
  const states = await recordedChat();
  assert.deepEqual(states.map((s) => [s.rows.length, s.dots.length, s.prompts.length]),
    [[1, 0, 5], [2, 3, 0], [3, 0, 0]]);
  const [, waiting, answered] = states;
  assert.deepEqual(waiting.rows[1], { fromUser: true, text: question, bold: [], whiteSpace: 'pre-wrap' });
  assert.deepEqual(waiting.dots, [
    { animation: 'bounce', delay: '0s' }, { animation: 'bounce', delay: '0.1s' }, { animation: 'bounce', delay: '0.2s' },
  ]);
  const reply = answered.rows[2];
  assert.equal(reply.fromUser, false);
  assert.equal(reply.whiteSpace, 'pre-wrap');
  assert.deepEqual(reply.bold.map((b) => b.text), ['devops', 'senior', 'denmark', '1. DevOps Engineer']);
  for (const b of reply.bold) {
    assert.match(b.className, /\btext-brand-green-dark\b/);
    assert.equal(b.weight, '700');
  }
  const lines = reply.text.split('\n');
  assert.deepEqual(lines.slice(0, 8), [
    'Sempurna! Saya menemukan devops positions for senior level in denmark! peluang untuk Anda:',
    '',
    '1. DevOps Engineer at Unity Technologies',
    '   📍 Copenhagen, Denmark',
    '   💼 Senior | Hybrid',
    '   💰 €70,000 - €90,000',
    '   🔧 Skills: Kubernetes, Docker, Terraform, Jenkins +3 more',
    '',
  ]);
  assert.match(lines[8], /^Tips pro: \S/);
  assert.equal(lines[9], '');
  assert.ok(lines[10].length > 0, 'the closing line');
  assert.equal(lines.length, 11);

  // The reply is scrolled into view; once at rest the conversation is what the user reads.
  await eventually(async () => (await chat()).atEnd, patience, 'the list to scroll to its end');
  await settle(app.driver);
  await saveScreenshot(app.driver, 'assistant-conversation');
  // Scrolled back to the question: the user's bubble above the top of the reply.
  await app.driver.executeScript(`
    const list = document.querySelector('main .overflow-y-auto');
    const asked = list.querySelector('.flex-row-reverse');
    list.scrollTop += asked.getBoundingClientRect().top - list.getBoundingClientRect().top - 16;`);
  await saveScreenshot(app.driver, 'assistant-question');
});

test('the posting lines are indented and their markers drawn in colour', async () => {
  // Bring the posting lines into the middle of the message list, as a user scrolling back up would.
  await app.driver.executeScript(`
    const list = document.querySelector('main .overflow-y-auto');
    const reply = [...list.querySelectorAll('.whitespace-pre-wrap')].at(-1);
    list.scrollTop += reply.getBoundingClientRect().top - list.getBoundingClientRect().top;`);
  await settle(app.driver);
  const boxes = await markerBoxes();
  const file = await saveScreenshot(app.driver, 'assistant-markers');
  const image = readScreenshot(file);
  for (const marker of markers) {
    const box = boxes[marker];
    assert.ok(box, `${marker} is on screen`);
    assert.ok(box.indent > 5, `${marker} stands after three spaces (${box.indent} px)`);
    assert.ok(box.width > 8 && box.height > 8, `${marker} has a glyph's size`);
    assert.ok(colouredPixels(image, box) > 10, `${marker} is drawn with the colour emoji font`);
  }
});
