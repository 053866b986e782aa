// SPDX-License-Identifier: MIT
// Puts the site together from web/site and the built kabo.wasm:
//   node assemble.mjs SITE_SOURCE KABO_WASM SITE_FOLDER SINGLE_FILE
// SITE_FOLDER: the page's files, ready for any static host, with the
// service worker's cache named after the digest of the others.
// SINGLE_FILE: the whole page in one HTML file (style, script and the
// module's bytes inside), which works when opened from the disk; its
// Content-Security-Policy allows exactly its own inline style and scripts,
// by their digests. The same inputs give the same bytes.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, wasm, site, single] = process.argv.slice(2);
if (single === undefined) {
  console.error('usage: node assemble.mjs SITE_SOURCE KABO_WASM SITE_FOLDER SINGLE_FILE');
  process.exit(2);
}

const files = ['index.html', 'kabo.css', 'kabo.js', 'manifest.webmanifest', 'kabo-32.png', 'kabo-256.png'];
rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
const digest = createHash('sha256');
for (const name of files) {
  copyFileSync(join(source, name), join(site, name));
  digest.update(name).update(readFileSync(join(source, name)));
}
copyFileSync(wasm, join(site, 'kabo.wasm'));
digest.update('kabo.wasm').update(readFileSync(wasm));
const worker = readFileSync(join(source, 'sw.js'), 'utf8');
if (!worker.includes('@SITE_DIGEST@')) throw new Error('sw.js has no @SITE_DIGEST@');
writeFileSync(join(site, 'sw.js'), worker.replace('@SITE_DIGEST@', digest.digest('hex').slice(0, 16)));

// The single file: the module as Base64 in a script of its own, before
// the page's script; the icon as a data: address; no manifest and no
// service worker, which a page opened from the disk cannot have.
const page = readFileSync(join(source, 'index.html'), 'utf8');
const style = readFileSync(join(source, 'kabo.css'), 'utf8');
const script = readFileSync(join(source, 'kabo.js'), 'utf8');
const module = `const KABO_WASM = '${readFileSync(wasm).toString('base64')}';`;
const icon = `data:image/png;base64,${readFileSync(join(source, 'kabo-32.png')).toString('base64')}`;
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
const policy = [
  "default-src 'none'",
  `script-src ${hash(module)} ${hash(script)} 'wasm-unsafe-eval'`,
  `style-src ${hash(style)}`,
  'img-src data: blob:',
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

const replaceOnce = (text, from, to) => {
  if (!text.includes(from)) throw new Error(`index.html has no ${from}`);
  return text.replace(from, () => to);
};
let whole = page;
whole = whole.replace(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/,
  () => `<meta http-equiv="Content-Security-Policy" content="${policy}">`);
whole = replaceOnce(whole, '<link rel="manifest" href="manifest.webmanifest">\n', '');
whole = replaceOnce(whole, '<link rel="icon" href="kabo-32.png"', `<link rel="icon" href="${icon}"`);
whole = replaceOnce(whole, '<img src="kabo-32.png"', `<img src="${icon}"`);
whole = replaceOnce(whole, '<link rel="stylesheet" href="kabo.css">', `<style>${style}</style>`);
whole = replaceOnce(whole, '<script src="kabo.js" defer></script>', '');
// At the end of the body, where the page's elements exist, as with defer.
whole = replaceOnce(whole, '</body>', `<script>${module}</script>\n<script>${script}</script>\n</body>`);
whole = replaceOnce(whole, 'The page works offline once it has been opened.',
  'This page is one file: it works from the disk, with no network.');
writeFileSync(single, whole);
