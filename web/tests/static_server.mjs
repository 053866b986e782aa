// SPDX-License-Identifier: MIT
// A static host for the page's tests, on a free port of the loopback: the
// site's files with their types, and a list of every request it was sent.
// As many static hosts do, it can send each file with a Last-Modified date
// and no Cache-Control, answering If-Modified-Since as python3's
// http.server does (304 where the file is no newer), so that browsers keep
// the files in their HTTP cache by their own rules; and it can be given
// another folder (a new version of the site) while it runs.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, normalize } from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

export async function serve(folder, { lastModified = null } = {}) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    requests.push(path);
    const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
    const type = TYPES[file.slice(file.lastIndexOf('.'))];
    if (!file.startsWith(folder) || type === undefined) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      if (lastModified === null) {
        response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
        return;
      }
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      if (!Number.isNaN(since) && lastModified.getTime() <= since) {
        response.writeHead(304).end();
        return;
      }
      response.writeHead(200, { 'Content-Type': type, 'Last-Modified': lastModified.toUTCString() }).end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  server.keepAliveTimeout = 100;
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    requests,
    // From now on the files of `newFolder`, dated `newDate`.
    switchTo: (newFolder, newDate) => {
      folder = newFolder;
      lastModified = newDate;
    },
    // Stops taking connections and ends the open ones: the network is gone.
    close: () => new Promise((resolve) => {
      server.close(resolve);
      server.closeAllConnections();
    }),
  };
}
