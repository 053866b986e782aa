// SPDX-License-Identifier: MIT
// The page as docs/ shows it, drawn by headless Chromium: idle, a logo
// after its conversion (with its preview), a melody chosen, and a refusal.
//   node web/tools/screenshots.mjs SITE_FOLDER EXAMPLES DOCS
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(join(root, 'web/tests/package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(pathToFileURL(join(root, 'web/tests/static_server.mjs')).href);
const { launchBrowser } = await import(pathToFileURL(join(root, 'web/tests/browsers.mjs')).href);
const { bitmap } = await import(pathToFileURL(join(root, 'web/tests/fixtures.mjs')).href);

const [site, examples, docs] = process.argv.slice(2).map((path) => resolve(path));
const work = mkdtempSync(join(tmpdir(), 'kabo-web-shots-'));
writeFileSync(join(work, 'banner.bmp'), bitmap({ width: 320, height: 40, bits: 1 }));
const server = await serve(site);
const browser = await launchBrowser(puppeteer, 'chromium');
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 760, height: 700 });
  await page.evaluateOnNewDocument(() => { delete window.showDirectoryPicker; });
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
  await page.goto(server.url);
  await page.waitForSelector('html[data-ready="true"]');
  await page.screenshot({ path: join(docs, 'web-page-idle.png') });
  await (await page.$('#source')).uploadFile(join(examples, 'logo.bmp'));
  await page.type('#description', 'KABO Logo');
  await page.waitForFunction(() => document.getElementById('kind').textContent.includes('pixels'));
  await page.click('#convert');
  await page.waitForFunction(() => document.getElementById('saved').textContent !== '');
  await page.screenshot({ path: join(docs, 'web-page.png') });
  await (await page.$('#source')).uploadFile(join(examples, 'ring.mid'));
  await page.waitForFunction(() => document.getElementById('kind').textContent.includes('seconds'));
  await page.screenshot({ path: join(docs, 'web-page-melody.png') });
  await (await page.$('#source')).uploadFile(join(work, 'banner.bmp'));
  await page.type('#description', 'Banner');
  await page.click('#convert');
  await page.waitForFunction(() => document.getElementById('error').textContent !== '');
  await page.screenshot({ path: join(docs, 'web-page-refusal.png') });
} finally {
  await browser.close();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
