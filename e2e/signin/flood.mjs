// What another local process may do to the app's loopback listener while a sign-in waits on it. Runs until
// it is ended, or for at most 60 s.
// Usage: node flood.mjs holding|churning|forging|never-reading <port>
import net from 'node:net';

const [kind, portText] = process.argv.slice(2);
const port = Number(portText);
const end = Date.now() + 60_000;
const running = () => Date.now() < end;

function connect(onConnect) {
  const socket = net.connect({ port, host: '127.0.0.1' }, () => onConnect?.(socket));
  socket.on('error', () => {});
  return socket;
}

// One connection after another, never fewer than `count` open: each that ends is replaced.
function keepOpen(count, open) {
  const replaceOnClose = () => {
    const socket = open();
    socket.once('close', () => { if (running()) setTimeout(replaceOnClose, 1); });
  };
  for (let i = 0; i < count; i++) replaceOnClose();
}

const floods = {
  // Many connections that never send anything.
  holding: () => keepOpen(500, () => connect()),
  // Sixteen connections at once, closed as soon as they are all open, and again.
  churning: function churn() {
    if (!running()) return;
    let open = 0;
    const sockets = [];
    for (let i = 0; i < 16; i++) {
      sockets.push(connect(() => {
        if (++open === 16) { for (const s of sockets) s.destroy(); setImmediate(churn); }
      }));
    }
    for (const s of sockets) s.once('error', () => { for (const t of sockets) t.destroy(); setTimeout(churn, 10); });
  },
  // Reports with a state nobody issued, eight at a time.
  forging: () => keepOpen(8, () => connect((s) => s.end(
    `GET /cb HTTP/1.1\r\nHost: localhost:${port}\r\nFull-Url: http://localhost:${port}/?state=forged&code=x\r\n\r\n`))),
  // Requests for the page whose answer is never read, each given up after a second.
  'never-reading': () => keepOpen(50, () => connect((s) => {
    s.pause();
    s.write(`GET / HTTP/1.1\r\nHost: localhost:${port}\r\n\r\n`);
    setTimeout(() => s.destroy(), 1_000);
  })),
};

if (!floods[kind]) {
  console.error(`usage: node flood.mjs ${Object.keys(floods).join('|')} <port>`);
  process.exit(2);
}
floods[kind]();
setTimeout(() => process.exit(0), 60_000);
