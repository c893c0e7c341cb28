// Serves a folder on 127.0.0.1 with the two headers the page's threads need (Cross-Origin-Opener-Policy
// and Cross-Origin-Embedder-Policy), so that the browser gives it shared memory. For trying the page
// and for the browser tests; not a web server for the internet. A file with a precompressed copy
// beside it (FILE.br, FILE.gz) is sent as that copy, with Content-Encoding, to a browser that takes it.
//
//   node web/serve.mjs FOLDER [--port N]       (port 0: any free port; the URL is printed)
//   import { serve } from './serve.mjs'; const server = await serve(folder, 0); server.url ...
//   serve(folder, 0, { isolation: false, headers: { ... } })   a plain static host (no headers but the
//                                                              type and length), plus any headers
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript',
  '.css': 'text/css', '.json': 'application/json', '.wasm': 'application/wasm', '.png': 'image/png',
};

const isolationHeaders = {
  'Cross-Origin-Opener-Policy': 'same-origin',
  'Cross-Origin-Embedder-Policy': 'require-corp',
  'Cross-Origin-Resource-Policy': 'same-origin',
};

// The precompressed copy of `file` that the request accepts, best first, or null. A copy older than
// the file (left by an earlier build) is not the file any more, and is passed by.
async function encodedCopy(file, accepted, modified) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!new RegExp('(^|[ ,])' + encoding + '($|[ ,;])').test(accepted)) continue;
    try {
      const info = await fs.stat(file + suffix);
      if (info.isFile() && info.mtimeMs >= modified) return { encoding, file: file + suffix, size: info.size };
    } catch { /* no such copy */ }
  }
  return null;
}

export function serve(folder, port, { isolation = true, headers: extra = {} } = {}) {
  const root = path.resolve(folder);
  const server = createServer(async (request, response) => {
    const headers = { ...(isolation ? { ...isolationHeaders, 'Cache-Control': 'no-cache' } : {}), ...extra };
    let file;
    try {
      const wanted = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
      file = path.join(root, path.normalize(wanted));
      if (file !== root && !file.startsWith(root + path.sep)) throw new Error('outside');
      if ((await fs.stat(file)).isDirectory()) file = path.join(file, 'index.html');
      const info = await fs.stat(file);
      if (!info.isFile()) throw new Error('not a file');
      const copy = await encodedCopy(file, String(request.headers['accept-encoding'] || ''), info.mtimeMs);
      const sent = copy ? { 'Content-Encoding': copy.encoding, 'Content-Length': copy.size }
                        : { 'Content-Length': info.size };
      response.writeHead(200, { ...headers, 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                                Vary: 'Accept-Encoding', ...sent });
      if (request.method === 'HEAD') { response.end(); return; }
      createReadStream(copy ? copy.file : file).pipe(response);
    } catch {
      response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' });
      response.end('not found\n');
    }
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const args = process.argv.slice(2);
  const at = args.indexOf('--port');
  const port = at >= 0 ? Number(args[at + 1]) : 8400;
  const folder = args.find((a, i) => !a.startsWith('--') && args[i - 1] !== '--port');
  if (!folder || !Number.isInteger(port) || port < 0 || port > 65535) {
    console.error('usage: node web/serve.mjs FOLDER [--port N]');
    process.exit(2);
  }
  const server = await serve(folder, port);
  console.log(`serving ${folder} at ${server.url} (Ctrl-C stops)`);
}
