// Collects the app's whole log over a test (standard output as the harness captured it, and the log file,
// read often enough that a rotation loses nothing) and finds secrets written in it in clear.
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';

export function logFile(dirs) {
  return path.join(dirs.XDG_DATA_HOME, 'com.quorvane.app', 'logs', 'Quorvane.log');
}

export class LogRecord {
  constructor() {
    this.parts = [];  // {where, text}
    this.fileSeen = new Map();  // log file -> the longest content read so far
  }

  // Reads the log file of `dirs` now; the file only grows until it is begun anew, so the longest content
  // seen, and every content that does not continue it, are kept.
  readFile(dirs) {
    const file = logFile(dirs);
    if (!existsSync(file)) return;
    const text = readFileSync(file, 'utf8');
    const seen = this.fileSeen.get(file) ?? '';
    if (text.startsWith(seen)) {
      this.fileSeen.set(file, text);
    } else {
      this.parts.push({ where: file, text: seen });
      this.fileSeen.set(file, text);
    }
  }

  // Reads the log file of `dirs` every 200 ms until the returned function is called.
  watch(dirs) {
    const timer = setInterval(() => { try { this.readFile(dirs); } catch {} }, 200);
    timer.unref();
    return () => clearInterval(timer);
  }

  // Keeps an app's captured standard output (call once, when the app stopped), and reads its log file.
  addRun(name, app) {
    this.parts.push({ where: `${name}: output`, text: app.output() });
    this.readFile(app.dirs);
  }

  all() {
    return [...this.parts, ...[...this.fileSeen].map(([where, text]) => ({ where, text }))];
  }
}

// The forms a secret can take in a log line: as it is, percent-encoded (in a URL) and with JSON's optional
// escape of "/".
function writtenForms(value) {
  return [...new Set([value, encodeURIComponent(value), value.replaceAll('/', '\\/')])];
}

// The secrets (pairs [kind, value]) that appear in clear, in any of their written forms, in any part:
// [{kind, where}].
export function secretsInClear(parts, secrets) {
  const found = [];
  for (const [kind, value] of secrets) {
    for (const { where, text } of parts) {
      if (writtenForms(value).some((form) => text.includes(form))) found.push({ kind, where });
    }
  }
  return found;
}
