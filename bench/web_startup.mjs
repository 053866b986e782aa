// SPDX-License-Identifier: MIT
// The web page against the least page (bench/least_page.html: a script
// inside the page, as the page's is, instantiates an empty WebAssembly
// module), side by side, in headless Chromium and in headless Firefox in
// one run, each start in a fresh browser context (cold caches, no service
// worker): the time from navigation to ready, medians of ROUNDS. Then, in
// Chromium, the site's bytes, plain and gzipped, the conversion time of
// the largest source (10 240 bytes; the median of 21 samples of 1000 calls in the page) and
// the memory: the module's, and the JavaScript heap once ready.
//   node bench/web_startup.mjs SITE_FOLDER [ROUNDS]
import { readdirSync, readFileSync, statSync, copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(join(root, 'web/tests/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(pathToFileURL(join(root, 'web/tests/static_server.mjs')).href);
const { launchBrowser } = await import(pathToFileURL(join(root, 'web/tests/browsers.mjs')).href);

const site = resolve(process.argv[2]);
const rounds = Number(process.argv[3] || 30);
// The least page lies beside the site, served by the same host.
const folder = mkdtempSync(join(tmpdir(), 'kabo-web-bench-'));
for (const name of readdirSync(site)) copyFileSync(join(site, name), join(folder, name));
for (const name of ['least_page.html']) copyFileSync(join(root, 'bench', name), join(folder, name));
const server = await serve(folder);
let browser;
const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const ready = async (path) => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(server.url + path);
    await page.waitForSelector('html[data-ready="true"]');
    const ms = await page.evaluate(() => performance.getEntriesByName('kabo-ready')[0].startTime);
    const heap = await page.evaluate(() => (performance.memory ? performance.memory.usedJSHeapSize : 0));
    await context.close();
    return { ms, heap };
};
const ms = (value) => value.toFixed(1).padStart(8);
// The two pages alternately in BROWSER_NAME: medians and the heaps.
const startups = async (browserName) => {
  browser = await launchBrowser(puppeteer, browserName);
  await ready('least_page.html');  // the browser's own start-up, once
  await ready('index.html');
  const least = [], kabo = [], leastHeap = [], kaboHeap = [];
  for (let round = 0; round < rounds; ++round) {
    const a = await ready('least_page.html');
    const b = await ready('index.html');
    least.push(a.ms);
    kabo.push(b.ms);
    leastHeap.push(a.heap);
    kaboHeap.push(b.heap);
  }
  console.log(`Navigation to ready in headless ${browserName}, fresh context each, median of ${rounds} (ms):`);
  console.log(`least page (empty module inline) ${ms(median(least))}`);
  console.log(`KABO page                        ${ms(median(kabo))}`);
  console.log(`KABO/least                       ${(median(kabo) / median(least)).toFixed(2).padStart(8)}`);
  return { leastHeap, kaboHeap };
};
try {
  await startups('firefox');
  await browser.close();
  const { leastHeap, kaboHeap } = await startups('chromium');

  const page = await browser.newPage();
  await page.goto(server.url + 'index.html');
  await page.waitForSelector('html[data-ready="true"]');
  // The page's own module, from its script.
  const module = /const KABO_WASM = '([^']*)'/.exec(readFileSync(join(site, 'index.html'), 'utf8'))[1];
  const convert = await page.evaluate((module) => {
    const bytes = Uint8Array.from(atob(module), (c) => c.charCodeAt(0));
    const instance = new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
    const e = instance.exports;
    if (e._initialize) e._initialize();
    const memory = new Uint8Array(e.memory.buffer);
    for (let i = 0; i < 10240; ++i) memory[e.source_buffer() + i] = (i * 31 + 7) & 0xff;
    memory.set(new TextEncoder().encode('Bench'), e.description_buffer());
    // The clock is coarse in a page: 1000 calls a sample, 21 samples.
    const times = [];
    for (let sample = 0; sample < 21; ++sample) {
      const start = performance.now();
      for (let run = 0; run < 1000; ++run) {
        if (e.convert(10240, 1, 991353600) !== 0) throw new Error('the conversion failed');
        const database = memory.slice(e.database_buffer(), e.database_buffer() + e.database_length());
        if (database.length !== 10326) throw new Error('a database of the wrong size');
      }
      times.push((performance.now() - start) / 1000);
    }
    times.sort((a, b) => a - b);
    return { median: times[10], memory: e.memory.buffer.byteLength };
  }, module);

  const files = readdirSync(site).sort();
  const bytes = files.reduce((sum, name) => sum + statSync(join(site, name)).size, 0);
  const gzipped = files.reduce((sum, name) => sum + gzipSync(readFileSync(join(site, name)), { level: 9 }).length, 0);
  console.log(`site: ${files.length} files, ${bytes} bytes, ${gzipped} bytes gzipped (each file alone, level 9)`);
  console.log(`conversion of 10 240 bytes in the page, the database copied out: ${(convert.median * 1000).toFixed(2)} µs (median of 21 samples of 1000)`);
  console.log(`memory: the module's ${convert.memory / 1024} KiB; JavaScript heap once ready ` +
    `${(median(kaboHeap) / 1024).toFixed(0)} KiB (least page ${(median(leastHeap) / 1024).toFixed(0)} KiB)`);
} finally {
  await browser?.close();
  await server.close();
  rmSync(folder, { recursive: true, force: true });
}
