// Serves the web build's site folder over HTTP.
//   node scripts/web/serve.mjs DIR [--host HOST] [--port PORT]
// Also used by the browser test, which starts it on a free loopback port.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.json': 'application/json',
  '.css': 'text/css',
  '.txt': 'text/plain; charset=utf-8',
};

/// Starts serving `root`; resolves to the listening server. `routes` maps paths to handlers
/// (req, res) that answer before the files (the browser test's endpoints).
export function startServer(root, host = '127.0.0.1', port = 8080, routes = {}) {
  const base = path.resolve(root);
  const server = http.createServer((req, res) => {
    const route = routes[req.url.split('?')[0]];
    if (route) {
      route(req, res);
      return;
    }
    let pathname;
    try {
      pathname = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch {
      res.writeHead(400).end('bad request');
      return;
    }
    if (req.method !== 'GET' && req.method !== 'HEAD') {
      res.writeHead(405, { Allow: 'GET, HEAD' }).end();
      return;
    }
    if (pathname.endsWith('/')) pathname += 'index.html';
    const file = path.resolve(base, '.' + pathname);
    // Only files inside the site folder, never a way out of it.
    if (file !== base && !file.startsWith(base + path.sep)) {
      res.writeHead(403).end('forbidden');
      return;
    }
    fs.stat(file, (err, st) => {
      if (err || !st.isFile()) {
        res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
        'Content-Length': st.size,
        'Cache-Control': 'no-cache',
      });
      if (req.method === 'HEAD') { res.end(); return; }
      fs.createReadStream(file).pipe(res);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, () => resolve(server));
  });
}

function addressesForPhones() {
  const out = [];
  for (const list of Object.values(os.networkInterfaces()))
    for (const a of list || [])
      if (a.family === 'IPv4' && !a.internal) out.push(a.address);
  return out;
}

async function main() {
  const args = process.argv.slice(2);
  let root = null, host = '127.0.0.1', port = 8080;
  for (let i = 0; i < args.length; i++) {
    const a = args[i];
    if (a === '--host' && i + 1 < args.length) host = args[++i];
    else if (a === '--port' && i + 1 < args.length) port = Number(args[++i]);
    else if (!a.startsWith('--') && root === null) root = a;
    else { console.error(`serve: unknown argument ${a}`); process.exit(2); }
  }
  if (!root || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: serve.mjs DIR [--host HOST] [--port PORT]');
    process.exit(2);
  }
  let server;
  try {
    server = await startServer(root, host, port);
  } catch (e) {
    console.error(`serve: cannot listen on ${host}:${port}: ${e.message}`);
    process.exit(1);
  }
  const actual = server.address().port;
  console.log(`Parbounce is served on http://${host.includes(':') ? `[${host}]` : host}:${actual}/ (Ctrl+C stops)`);
  if (host === '0.0.0.0' || host === '::')
    for (const a of addressesForPhones()) console.log(`  on this network: http://${a}:${actual}/`);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) main();
