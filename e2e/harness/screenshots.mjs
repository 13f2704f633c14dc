// Screenshots of the window, saved under e2e/artifacts/ (not committed) and read back as pixels.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from 'pngjs';
import { twoFrames } from './page.mjs';

const artifacts = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../artifacts');

// Saves a screenshot as `<name>.png`; answers the file's path.
export async function saveScreenshot(driver, name) {
  // The first picture can be stale: let two frames pass.
  await twoFrames(driver);
  const png = Buffer.from(await driver.takeScreenshot(), 'base64');
  mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, `${name}.png`);
  writeFileSync(file, png);
  return file;
}

// Reads a saved screenshot into {width, height, pixel(x, y) => [r, g, b]}.
export function readScreenshot(file) {
  const { width, height, data } = PNG.sync.read(readFileSync(file));  // RGBA, 8 bits a channel
  return {
    width, height,
    pixel: (x, y) => [...data.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)],
  };
}
