// A static file server for the browser build, on 127.0.0.1 only, as a phone's first visit
// sees it: gzip where it helps, validators so a second fetch costs a 304, and a count of every
// byte sent so that the test can tell what a visit transferred.
import { createHash } from 'node:crypto';
import { promises as fs } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};
const COMPRESSIBLE = new Set(['.html', '.js', '.wasm', '.data', '.webmanifest']);

export async function serve(root) {
  const files = new Map();  // path -> {type, etag, raw, gzip}
  const stats = { bytes: 0, requests: [] };

  async function load(file) {
    if (files.has(file)) return files.get(file);
    const raw = await fs.readFile(file);
    const ext = path.extname(file);
    const entry = {
      type: TYPES[ext] || 'application/octet-stream',
      etag: '"' + createHash('sha256').update(raw).digest('hex').slice(0, 20) + '"',
      raw,
      gzip: COMPRESSIBLE.has(ext) ? zlib.gzipSync(raw, { level: 9 }) : null,
    };
    files.set(file, entry);
    return entry;
  }

  const server = http.createServer(async (req, res) => {
    const send = (status, headers, body) => {
      res.writeHead(status, headers);
      res.end(req.method === 'HEAD' ? undefined : body);
      const headerBytes = Object.entries(headers).reduce((n, [k, v]) => n + k.length + String(v).length + 4, 17);
      const bodyBytes = body && req.method !== 'HEAD' ? body.length : 0;
      stats.bytes += headerBytes + bodyBytes;
      stats.requests.push({ url: req.url, status, bytes: headerBytes + bodyBytes });
    };
    if (req.method !== 'GET' && req.method !== 'HEAD') return send(405, { Allow: 'GET, HEAD' }, null);
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    } catch {
      return send(400, {}, null);
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.join(root, path.normalize(name));
    if (!file.startsWith(root + path.sep)) return send(403, {}, null);
    let entry;
    try {
      entry = await load(file);
    } catch {
      return send(404, { 'Content-Type': 'text/plain' }, Buffer.from('not found'));
    }
    const headers = { 'Content-Type': entry.type, ETag: entry.etag, 'Cache-Control': 'no-cache', Vary: 'Accept-Encoding' };
    if (req.headers['if-none-match'] === entry.etag) return send(304, headers, null);
    const gzip = entry.gzip && /\bgzip\b/.test(req.headers['accept-encoding'] || '');
    if (gzip) headers['Content-Encoding'] = 'gzip';
    const body = gzip ? entry.gzip : entry.raw;
    headers['Content-Length'] = body.length;
    send(200, headers, body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { url: `http://127.0.0.1:${port}/`, stats, close: () => new Promise((r) => server.close(r)) };
}
