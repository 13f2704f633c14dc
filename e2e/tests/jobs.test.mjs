import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';
import { startApp } from '../harness/app.mjs';
import { settle, waitForPage } from '../harness/page.mjs';
import { installUrlRecorder } from '../harness/recorders.mjs';
import { saveScreenshot } from '../harness/screenshots.mjs';
import { eventually } from '../harness/wait.mjs';

// How long a step may take on a busy machine before the test gives up: a guard against hangs, not a timing check.
const patience = 15_000;

// The catalogue as the user sees it: titles in list order, with each posting's country and application page.
const catalogue = [
  ['EdTech Product Owner', 'Norway'],
  ['Community Manager', 'Sweden'],
  ['Computer Vision Engineer', 'Sweden', 'https://mapillary.com/careers'],
  ['Cloud Platform Engineer', 'Finland'],
  ['API Engineer', 'Sweden'],
  ['Marketing Data Analyst', 'Finland'],
  ['Security Specialist', 'Finland'],
  ['Backend Engineer', 'Denmark'],
  ['Minecraft Mod Developer', 'Sweden'],
  ['Risk Analyst', 'Norway'],
  ['Senior Frontend Developer', 'Sweden'],
  ['Full Stack Developer', 'Sweden'],
  ['DevOps Engineer', 'Denmark'],
  ['UX/UI Designer', 'Finland'],
  ['QA Automation Engineer', 'Finland'],
].map(([title, country, applyUrl]) => ({ title, country, applyUrl }));
const titlesIn = (country) => catalogue.filter((job) => job.country === country).map((job) => job.title);

const brandGreen = 'rgb(36, 204, 40)';
const gray500 = 'rgb(107, 114, 128)';
const gray600 = 'rgb(75, 85, 99)';
const gray700 = 'rgb(55, 65, 81)';
const white = 'rgb(255, 255, 255)';

let app;
let record;
before(async () => {
  app = await startApp({ prepareHome: (dirs) => { record = installUrlRecorder(dirs); } });
});
after(async () => { await app?.stop(); });

const byText = (tag, text) => By.xpath(`//${tag}[normalize-space()=${JSON.stringify(text)}]`);
// As a user would: scroll the element to the middle of the window (clear of the fixed bars), then click it.
async function click(tag, text) {
  const element = await app.driver.findElement(byText(tag, text));
  await app.driver.executeScript('arguments[0].scrollIntoView({ block: "center" })', element);
  await element.click();
}
// Scrolls the window so that the element with this text stands just below the fixed top bar.
async function scrollToText(tag, text) {
  const element = await app.driver.findElement(By.xpath(`//${tag}[starts-with(normalize-space(), ${JSON.stringify(text)})]`));
  await app.driver.executeScript('window.scrollBy(0, arguments[0].getBoundingClientRect().top - 88)', element);
}
const path = () => app.driver.executeScript('return location.pathname');

// What the page shows now: the tabs with their styling, the chips' state, the counter and the card titles.
function screen() {
  return app.driver.executeScript(`
    const style = (el) => ({ text: el.innerText.trim(), className: el.className,
                             color: getComputedStyle(el).color, weight: getComputedStyle(el).fontWeight,
                             background: getComputedStyle(el).backgroundColor });
    const main = document.querySelector('main');
    return {
      tabs: [...document.querySelectorAll('nav a')].map(style),
      chips: [...main.querySelectorAll('button.rounded-full')].map(style),
      counter: [...main.querySelectorAll('p')].map((p) => p.innerText.trim())
        .find((text) => text.startsWith('Menampilkan')) ?? null,
      cards: [...main.querySelectorAll('.cursor-pointer h3')].map((h) => h.innerText.trim()),
      heading: main.querySelector('h1')?.innerText.trim() ?? null,
    };`);
}

// Waits for the list to show `titles` and for its fade and slide-ins to end.
async function listShows(titles) {
  await eventually(async () => {
    const now = await screen();
    return now.counter === `Menampilkan ${titles.length} pekerjaan` && now.cards.join('\n') === titles.join('\n');
  }, patience, `the list to show ${titles.length} postings`);
  await settle(app.driver);
}

// Waits until the chip `selected` is drawn brand green and `idle` white (their colours change over 200 ms).
async function chipsShow(selected, idle) {
  const colours = async () => {
    const { chips } = await screen();
    return [selected, idle].map((label) => chips.find((c) => c.text === label)?.background);
  };
  await eventually(async () => (await colours()).join() === [brandGreen, white].join(), patience,
    `${selected} to be drawn selected and ${idle} not`).catch(async (error) => {
    error.message += ` (drawn: ${(await colours()).join(' / ')})`;
    throw error;
  });
}

test('the app opens on the jobs list with the Pekerjaan tab active and all fifteen postings', async () => {
  assert.equal(await path(), '/');
  await listShows(catalogue.map((job) => job.title));
  const now = await screen();
  assert.deepEqual(now.tabs.map((tab) => tab.text), ['Pekerjaan', 'Tanya AI', 'Profil']);
  const [jobs, ...others] = now.tabs;
  // The active styling really applies: colour and weight, not only a class name.
  assert.match(jobs.className, /\btext-brand-green font-semibold\b/);
  assert.equal(jobs.color, brandGreen);
  assert.equal(jobs.weight, '600');
  for (const tab of others) {
    assert.doesNotMatch(tab.className, /font-semibold/);
    assert.equal(tab.color, gray500);
  }
  await chipsShow('Semua Negara', 'Swedia');
  await saveScreenshot(app.driver, 'jobs-list');
  await scrollToText('p', 'Menampilkan');
  await saveScreenshot(app.driver, 'jobs-list-cards');
});

test('a card shows four skills in dark grey and counts the rest in a lighter grey', async () => {
  const tags = (title) => app.driver.executeScript(`
    const card = [...document.querySelectorAll('main .cursor-pointer')]
      .find((c) => c.querySelector('h3').innerText.trim() === arguments[0]);
    return [...card.querySelectorAll('span.rounded.text-xs')]
      .map((tag) => [tag.innerText.trim(), getComputedStyle(tag).color]);`, title);
  assert.deepEqual(await tags('Cloud Platform Engineer'), [
    ['Kubernetes', gray700], ['Terraform', gray700], ['AWS', gray700], ['GCP', gray700], ['+4 more', gray600],
  ]);
  assert.deepEqual((await tags('Community Manager')).at(-1), ['+1 more', gray600]);
});

test('a country chip narrows the list to the postings of that country', async () => {
  await click('button', 'Swedia');
  await listShows(titlesIn('Sweden'));
  await chipsShow('Swedia', 'Semua Negara');
  await scrollToText('p', 'Menampilkan');
  await saveScreenshot(app.driver, 'jobs-filtered');
});

test('a card opens the posting, whose apply link goes to the default browser while the window stays', async () => {
  const job = catalogue.find((posting) => posting.title === 'Computer Vision Engineer');
  await click('h3', job.title);
  await eventually(async () => (await screen()).heading === job.title, patience, 'the detail view');
  await settle(app.driver);
  const detail = await app.driver.executeScript('return document.querySelector("main").innerText');
  assert.match(detail, /Mapillary/);
  assert.match(detail, /January 12, 2024/);
  // The detail view opens at the list's scroll offset: go to its top, as a user would, to see the header.
  await app.driver.executeScript('window.scrollTo(0, 0)');
  await saveScreenshot(app.driver, 'jobs-detail');
  await app.driver.executeScript('window.scrollTo(0, document.body.scrollHeight)');
  await saveScreenshot(app.driver, 'jobs-detail-apply');

  await click('a', 'Lamar Sekarang');
  await eventually(() => existsSync(record), patience, 'the default browser to be started');
  await eventually(() => readFileSync(record, 'utf8').endsWith('\n'), patience, 'the address to be recorded');
  assert.deepEqual(readFileSync(record, 'utf8').split('\n'), [job.applyUrl, '']);
  assert.equal(await app.driver.executeScript('return location.href'), 'quorvane://localhost/');
  assert.equal((await screen()).heading, job.title);
});

test('back returns to the list with the chosen country kept', async () => {
  await click('button', 'Kembali ke Pekerjaan');
  await listShows(titlesIn('Sweden'));
  await chipsShow('Swedia', 'Semua Negara');
});

test('a reload on the profile tab comes back on the profile tab', async () => {
  await click('a', 'Profil');
  await eventually(async () => (await path()) === '/profile', patience, 'the profile tab');
  await app.driver.navigate().refresh();
  await waitForPage(app.driver);
  await eventually(
    () => app.driver.executeScript('return !!document.querySelector("main")?.innerText.includes("Lanjutkan dengan Google")'),
    patience, 'the signed-out profile page');
  assert.equal(await path(), '/profile');
  const now = await screen();
  assert.deepEqual(now.tabs.map((tab) => tab.color), [gray500, gray500, brandGreen]);
  await settle(app.driver);
  await saveScreenshot(app.driver, 'profile-signed-out');
  await scrollToText('h2', 'Tingkat Pengalaman');
  await saveScreenshot(app.driver, 'profile-signed-out-levels');
});
