// SPDX-License-Identifier: MIT
// Puts the page together from web/site and the built kabo.wasm:
//   node assemble.mjs SITE_SOURCE KABO_WASM SITE_FOLDER SINGLE_FILE
// Both pages carry their style and script inside (the script, made of the
// parts in SITE_SOURCE/script, with the module's bytes in Base64 first), so that a page is ready
// once it has come, with no further request; their Content-Security-Policy
// allows exactly that style and that script, by their digests.
// SITE_FOLDER: the page for any static host, with its manifest, icons and
// the service worker, whose cache is named after the digest of the others.
// SINGLE_FILE: the page alone, its icon inside, for opening from the disk,
// where a page can have no manifest and no service worker.
// The same inputs give the same bytes.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [source, wasm, site, single] = process.argv.slice(2);
if (single === undefined) {
  console.error('usage: node assemble.mjs SITE_SOURCE KABO_WASM SITE_FOLDER SINGLE_FILE');
  process.exit(2);
}
const read = (name) => readFileSync(join(source, name), 'utf8');
// The page's script: its parts in this order, in one function of their own,
// without the comments and blank lines that only their sources need.
const SCRIPT_PARTS = ['names.js', 'source.js', 'preview.js', 'save.js', 'kabo.js'];
const withoutComments = (text) => text.split('\n').filter((line) => !/^\s*(\/\/.*)?$/.test(line)).join('\n');
const script = `'use strict';\n(() => {\nconst KABO_WASM = '${readFileSync(wasm).toString('base64')}';\n` +
  SCRIPT_PARTS.map((name) => withoutComments(read(join('script', name)))).join('\n') + '\n})();\n';
const style = read('kabo.css');
const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

const replaceOnce = (text, from, to) => {
  if (!text.includes(from)) throw new Error(`web/site has no ${from}`);
  return text.replace(from, () => to);
};
// The page with its style and script inside and `policy` as its policy.
const inlined = (policy) => {
  let page = read('index.html');
  page = page.replace(/<meta http-equiv="Content-Security-Policy" content="[^"]*">/,
    () => `<meta http-equiv="Content-Security-Policy" content="${policy.join('; ')}">`);
  page = replaceOnce(page, '<link rel="stylesheet" href="kabo.css">', `<style>${style}</style>`);
  // At the end of the body, where the page's controls exist.
  return replaceOnce(page, '</body>', `<script>${script}</script>\n</body>`);
};
const common = ["default-src 'none'", `script-src ${hash(script)} 'wasm-unsafe-eval'`, `style-src ${hash(style)}`];

rmSync(site, { recursive: true, force: true });
mkdirSync(site, { recursive: true });
const page = inlined([...common, "img-src 'self'", "manifest-src 'self'", "worker-src 'self'",
  "base-uri 'none'", "form-action 'none'"]);
writeFileSync(join(site, 'index.html'), page);
const digest = createHash('sha256').update('index.html').update(page);
const copied = ['manifest.webmanifest', 'kabo-32.png', 'kabo-256.png'];
for (const name of copied) {
  copyFileSync(join(source, name), join(site, name));
  digest.update(name).update(readFileSync(join(source, name)));
}
let worker = read('sw.js');
worker = replaceOnce(worker, '@SITE_DIGEST@', digest.digest('hex').slice(0, 16));
worker = replaceOnce(worker, '@SITE_FILES@', ['index.html', ...copied].map((name) => `'${name}'`).join(', '));
writeFileSync(join(site, 'sw.js'), worker);

const icon = `data:image/png;base64,${readFileSync(join(source, 'kabo-32.png')).toString('base64')}`;
let alone = inlined([...common, 'img-src data:', "base-uri 'none'", "form-action 'none'"]);
alone = replaceOnce(alone, '<link rel="manifest" href="manifest.webmanifest">\n', '');
alone = replaceOnce(alone, '<link rel="icon" href="kabo-32.png"', `<link rel="icon" href="${icon}"`);
alone = replaceOnce(alone, '<img src="kabo-32.png"', `<img src="${icon}"`);
alone = replaceOnce(alone, 'The page works offline once it has been opened.',
  'This page is one file: it works from the disk, with no network.');
writeFileSync(single, alone);
