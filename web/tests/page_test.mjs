// SPDX-License-Identifier: MIT
// The web page as its users meet it, in a real browser driven through the
// browser's own automation protocol (CDP for Chromium, WebDriver BiDi for
// Firefox), with input as a user gives it: clicks, key presses, the file
// chooser, a drop.
//   node page_test.mjs chromium|firefox SITE_FOLDER SINGLE_FILE BMPKABO EXAMPLES
//   ... [SCENARIO]
// Each scenario below is a test of its own (node:test), on pages of its
// own, so that a failure names its scenario and hides no other; SCENARIO
// runs one alone, as CTest does (web/tests/CMakeLists.txt reads their names
// from this file). One table of sources, each converted by the page and by
// the console converter of the same build, byte for byte alike (the three
// dates aside) or refused with the dialog program's message; the checks and their
// order; the destination names browsers would refuse or rewrite; a source
// deleted or rewritten after it was chosen; the preview of what is
// converted; the description's character set; keyboard-only use; saving
// into a picked folder where the browser has that, with a failing write;
// a new version on a host without Cache-Control; the page offline after
// the first visit; no
// request beyond the page's own files; axe-core's rules in every state;
// the single-file page from file://.
import { execFileSync, spawnSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, unlinkSync, writeFileSync }
  from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { test } from 'node:test';
import { browserPackage, browserPath, launchBrowser } from './browsers.mjs';
import { pixelBitmap, timedMelody, writeSources } from './fixtures.mjs';
import { serve } from './static_server.mjs';

const [browserName, siteArg, singleArg, converterArg, examplesArg, scenarioArg] = process.argv.slice(2);
if (examplesArg === undefined) {
  console.error('usage: node page_test.mjs chromium|firefox SITE_FOLDER SINGLE_FILE BMPKABO EXAMPLES');
  process.exit(2);
}
const site = resolve(siteArg), single = resolve(singleArg), bmpkabo = resolve(converterArg);
const midikabo = join(dirname(bmpkabo), 'midikabo');
if (browserPath(browserName) === '') {
  const executable = browserPackage(browserName);
  console.log(`skipped: ${executable} is not installed (Debian package ${executable})`);
  process.exit(77);
}

let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  console.log('skipped: the test drivers are not installed (./run-web installs them: npm ci in web/tests)');
  process.exit(77);
}

const work = mkdtempSync(join(tmpdir(), `kabo-web-${browserName}-`));
const sources = join(work, 'sources'), downloads = join(work, 'downloads'), native = join(work, 'native');
for (const folder of [sources, downloads, native]) execFileSync('mkdir', ['-p', folder]);
// The failures of the scenario that runs.
let failures = [];
const check = (ok, what) => {
  if (!ok) failures.push(what);
  return ok;
};

// The scenarios in their order: a name, the one browser it is for (null:
// both), and what it does.
const scenarios = [];
const scenario = (name, only, run) => scenarios.push({ name, only, run });

let browser, server;
const hosts = [];
let exitCode = 1;
try {
  // The browser's profile in the test's own folder, gone with it also where
  // the browser cannot start.
  browser = await launchBrowser(puppeteer, browserName, {
    userDataDir: join(work, 'profile'),
    extraPrefsFirefox: {
      'browser.download.dir': downloads,
      'browser.download.folderList': 2,
      'browser.download.useDownloadDir': true,
      'browser.download.always_ask_before_handling_new_types': false,
      'browser.download.start_downloads_in_tmp_dir': false,
    },
  });
  server = await serve(site);
  hosts.push(server.url);
  if (browserName === 'chromium') {
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  }

  // Until `condition` holds in the page, asked every 20 ms through the
  // protocol (a wait that runs inside the page would need a Function() that
  // the page's policy refuses; Firefox enforces that).
  const waitUntil = async (page, condition, what) => {
    for (const deadline = Date.now() + 60000; Date.now() < deadline;) {
      if (await page.evaluate(condition)) return;
      await new Promise((done) => setTimeout(done, 20));
    }
    throw new Error(`the page never came to ${what}`);
  };
  const ready = (page) => waitUntil(page, () => document.documentElement.dataset.ready === 'true', 'be ready');

  // What the page asked of which host, beside what the servers saw.
  const seen = [];
  // The pages a scenario opened, closed when it ends.
  const opened = [];
  const open = async (url, { withFolder = false } = {}) => {
    const page = await browser.newPage();
    opened.push(page);
    page.on('request', (request) => seen.push(request.url()));
    // An error thrown in the page is a failure, whatever else it did.
    page.on('pageerror', (error) => check(false, `the page threw: ${error.message ?? error}`));
    // The download path, as in a browser that lets no page write into a
    // folder; saving into a folder is looked at on its own.
    if (!withFolder) {
      await page.evaluateOnNewDocument(() => {
        delete window.showDirectoryPicker;
        delete window.showSaveFilePicker;
      });
    }
    await page.goto(url);
    await ready(page);
    return page;
  };

  // Until the page's service worker has the page's files and serves it.
  const untilTheWorkerServes = (page) => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((done) => navigator.serviceWorker.addEventListener('controllerchange', done));
    }
  });
  const text = (page, selector) => page.$eval(selector, (element) => element.textContent);
  const outcome = async (page) => {
    await waitUntil(page, () => document.getElementById('error').textContent !== '' ||
      document.getElementById('saved').textContent !== '', 'an outcome');
    return { error: await text(page, '#error'), saved: await text(page, '#saved') };
  };
  // The file chooser as a user meets it, opened by a click or a key.
  // Where the browser opens none for its driver (Firefox, where its file
  // dialog cannot be made: seen in a fresh Debian root), the file goes in
  // through the protocol, as the chooser would give it, and the test says so.
  let chooserOpens = true;
  const choose = async (page, path, open = () => page.click('#source')) => {
    if (chooserOpens) {
      try {
        const [chooser] = await Promise.all([page.waitForFileChooser({ timeout: 10000 }), open()]);
        await chooser.accept([path]);
      } catch (e) {
        if (!/not supported|Unsupported|FileChooser. failed/i.test(String(e))) throw e;
        chooserOpens = false;
        console.log(`skipped the file chooser: ${browserName} opened none (${String(e).split('\n')[0]}); ` +
          'files given through the protocol instead');
        await page.keyboard.press('Escape');
      }
    }
    if (!chooserOpens) await (await page.$('#source')).uploadFile(path);
    await waitUntil(page, () => document.getElementById('source').files.length === 1, 'a source');
  };
  // As a user replaces a field's text: click into it, select it all, type.
  const retype = async (page, selector, value) => {
    await page.click(selector);
    await page.$eval(selector, (field) => field.select());
    await page.keyboard.press('Backspace');
    if (value !== '') await page.keyboard.type(value);
  };
  const downloaded = async (name) => {
    const path = join(downloads, name);
    for (let waited = 0; waited < 600; ++waited) {
      const partial = readdirSync(downloads).some((file) => /\.(crdownload|part)$/.test(file));
      if (existsSync(path) && !partial && statSync(path).size > 0) return readFileSync(path);
      await new Promise((done) => setTimeout(done, 50));
    }
    return null;
  };
  const datesAside = (bytes) => Buffer.concat([bytes.subarray(0, 36), bytes.subarray(48)]);

  // What the console converter says, as the dialog program's message.
  const dialogMessages = {
    2: 'The maximum logo size is 200x200!',
    3: 'Only uncompressed bitmaps can be used! Save the bitmap with no compression set and try again.',
    5: 'The color settings are wrong. You can only use bitmaps with 2 colors (1bpp b/w), 16 colors ' +
       '(4bpp) or 256 colors (8bpp). All other color settings will not be accepted by the phone.',
    13: 'The file is too big! At most 10240 bytes fit into the database.',
  };
  const codeOf = (status, line) => {
    if (status === 0) return 0;
    if (line.startsWith('Err: BMP file too big')) return 2;
    if (line.startsWith('Err: only uncompresses')) return 3;
    if (line.startsWith('Err: only images with a color depth')) return 5;
    if (line.startsWith('Err: file too big')) return 13;
    if (status === 1 && line === '') return 1;
    return -1;
  };

  // axe-core's rules in the page's state now, through the protocol.
  const axe = readFileSync(join(dirname(fileURLToPath(import.meta.url)), 'node_modules/axe-core/axe.min.js'),
    'utf8');
  const violations = async (page, state) => {
    await page.evaluate(`${axe}\n;undefined`);
    const found = await page.evaluate(async () => (await window.axe.run()).violations.map((v) => v.id));
    check(found.length === 0, `axe-core in the state "${state}": ${found.join(', ')}`);
  };

  // The sources of the table, for every scenario.
  const rows = writeSources(sources, resolve(examplesArg));

  // The table: each source converted by the page and by the console
  // converter of the same build, byte for byte alike (the three dates
  // aside) or refused with the dialog program's message; axe-core's
  // rules after a success and after a refusal; an edit after a success
  // hides it.
  scenario('ConvertsAsTheConsoleConverter', null, async () => {
    const page = await open(server.url);
    let matched = 0;
    for (const [index, row] of rows.entries()) {
      const name = `case-${index}.pdb`;
      if (process.env.KABO_TEST_VERBOSE) console.log(new Date().toISOString(), index, row.name);
      await choose(page, join(sources, row.name));
      await retype(page, '#destination', name);
      await retype(page, '#description', `Case ${index}`);
      await page.click('#convert');
      const got = await outcome(page);
      const converter = row.name.endsWith('mid') ? midikabo : bmpkabo;
      const run = spawnSync(converter, [join(sources, row.name), join(native, name), `Case ${index}`],
        { encoding: 'latin1' });
      const code = codeOf(run.status, run.stdout.trim());
      let ok;
      if (code === 0) {
        const bytes = await downloaded(name);
        ok = got.error === '' && bytes !== null &&
          datesAside(bytes).equals(datesAside(readFileSync(join(native, name))));
      } else if (code === 1) {
        ok = got.error.startsWith('This is no bitmap') && !existsSync(join(downloads, name));
      } else {
        ok = got.error === dialogMessages[code] && !existsSync(join(downloads, name));
      }
      if (check(ok, `${row.what} (${row.name}): the page said ${JSON.stringify(got)}, the converter ` +
          `${run.status} ${JSON.stringify(run.stdout.trim())}`)) ++matched;
    }
    console.log(`${browserName}: ${matched} of ${rows.length} sources as the console converter converts them`);

    await choose(page, join(sources, 'logo.bmp'));
    await retype(page, '#destination', 'axe.pdb');
    await retype(page, '#description', 'Axe');
    await page.click('#convert');
    await outcome(page);
    await violations(page, 'after a success');
    await retype(page, '#description', 'Axe 2');
    check((await text(page, '#saved')) === '', 'an edit after a success left the old result to save');
    await choose(page, join(sources, 'wide.bmp'));
    await page.click('#convert');
    await outcome(page);
    await violations(page, 'after a refusal');
  });

  scenario('ChecksInTheDialogProgramsOrder', null, async () => {
    // The checks in the dialog program's order, each alone; an edit after a
    // result hides it; the kind said before the click.
    const page = await open(server.url);
    await violations(page, 'idle');
    await page.click('#convert');
    check((await outcome(page)).error === 'Please select a source file!', 'no source: not the source\'s message');
    await choose(page, join(sources, 'ring.mid'));
    check((await text(page, '#kind')).includes('melody'), 'ring.mid: the page did not say a melody');
    check(await page.$eval('#destination', (e) => e.value) === 'ring.pdb', 'the destination was not proposed');
    check((await text(page, '#error')) === '', 'picking a source left the old message');
    await retype(page, '#destination', '');
    await page.click('#convert');
    check((await outcome(page)).error === 'Please select a destination file!', 'no destination: another message');
    await retype(page, '#destination', 'ring.pdb');
    check((await text(page, '#error')) === '', 'an edit left the old message');
    await page.click('#convert');
    check((await outcome(page)).error === 'Please enter a describtion!', 'no description: another message');
    await choose(page, join(sources, 'ring.MID'));
    check((await text(page, '#kind')).includes('bitmap'), 'ring.MID: the page did not say a bitmap');
    await retype(page, '#destination', 'a/b.pdb');
    await retype(page, '#description', 'x');
    await page.click('#convert');
    check((await outcome(page)).error.startsWith('A file name cannot hold'), 'a name with a slash was taken');
  });

  scenario('DescriptionTakesWhatThePhoneShows', null, async () => {
    // The description: the character set of the name, a paste, 31
    // characters.
    const page = await open(server.url);
    await retype(page, '#description', 'Grüße € 日本 ok');
    check(await page.$eval('#description', (e) => e.value) === 'Grüße €  ok', 'the description kept 日本');
    check((await text(page, '#description-note')).includes('These characters cannot be used: 日 本'),
      `the refusal was not told: ${await text(page, '#description-note')}`);
    // A paste: a tab as a blank, no control character (DEL neither), its
    // first line only; what was left out named. In Chromium only: Firefox
    // gives a page's own paste event no clipboard data.
    await retype(page, '#description', '');
    if (browserName === 'chromium') {
      await page.$eval('#description', (field) => {
        const data = new DataTransfer();
        data.setData('text/plain', 'a\tb\u007fc\u0001d\nsecond line');
        field.focus();
        field.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      });
      check(await page.$eval('#description', (e) => e.value) === 'a bcd' &&
        (await text(page, '#description-note')) ===
          'These characters cannot be used: control character Only the first line of a paste is taken.',
      `a paste with control characters: ${JSON.stringify(await page.$eval('#description', (e) => e.value))}, ` +
        `${JSON.stringify(await text(page, '#description-note'))}`);
    }
    await retype(page, '#description', 'x'.repeat(40));
    check((await page.$eval('#description', (e) => e.value)).length === 31, 'the description took more than 31');
  });

  scenario('RefusesNamesABrowserWouldChange', null, async () => {
    // Destination names that a browser would refuse or rewrite are refused,
    // naming why; the longest a file system takes is saved under that name.
    const page = await open(server.url);
    await choose(page, join(sources, 'ring.mid'));
    await retype(page, '#description', 'Names');
    // 244 bytes of UTF-8: a long name in another script, the longest that
    // leaves room for what Chromium adds while it downloads (.crdownload).
    const widest = '日'.repeat(80) + '.pdb';
    for (const [name, refusal] of [['a:b.pdb', 'A file name cannot hold'], ['ring?.pdb', 'A file name cannot hold'],
      ['name.', 'A file name cannot begin or end'], ['...', 'A file name cannot begin or end'],
      [' ring.pdb', 'A file name cannot begin or end'], ['ring.pdb ', 'A file name cannot begin or end'],
      ['CON.pdb', '"CON.pdb" is the name of a device'], ['x'.repeat(300) + '.pdb', 'A file name can be at most 255 bytes'],
      ['日'.repeat(84) + '.pdb', 'A file name can be at most 255 bytes long; this one has 256.'], [widest, '']]) {
      await page.$eval('#destination', (field, value) => {
        field.value = value;
        field.dispatchEvent(new Event('input', { bubbles: true }));
      }, name);
      await page.click('#convert');
      const got = await outcome(page);
      if (refusal !== '') {
        check(got.error.startsWith(refusal) && got.saved === '', `the name ${name.slice(0, 20)}…: ${JSON.stringify(got)}`);
      } else {
        check(got.error === '' && got.saved.startsWith(`${name} (`) && got.saved.includes('offered as a download') &&
          (await downloaded(name)) !== null, `the name of 80 CJK characters: ${JSON.stringify(got)}`);
      }
    }
  });

  scenario('RefusesASourceChangedSinceChosen', null, async () => {
    // A source deleted, or rewritten to the same or another size, after it
    // was chosen: refused as the programs refuse a source they cannot open,
    // nothing saved.
    const page = await open(server.url);
    await retype(page, '#description', 'Changed');
    for (const [what, change] of [['deleted', (path) => unlinkSync(path)],
      ['rewritten', (path) => writeFileSync(path, Buffer.alloc(statSync(path).size, 0x55))],
      ['cut', (path) => writeFileSync(path, readFileSync(path).subarray(0, 60))],
      ['grown', (path) => writeFileSync(path, Buffer.concat([readFileSync(path), Buffer.alloc(40)]))]]) {
      const path = join(work, `${what}.bmp`);
      cpSync(join(sources, 'logo.bmp'), path);
      await choose(page, path);
      await waitUntil(page, () => document.getElementById('kind').textContent.includes('pixels'), 'a described source');
      change(path);
      await retype(page, '#destination', `${what}.pdb`);
      await page.click('#convert');
      const got = await outcome(page);
      check(got.error === 'Can\'t open source file!' && !existsSync(join(downloads, `${what}.pdb`)),
        `a source ${what} after it was chosen: ${JSON.stringify(got)}`);
    }
  });

  scenario('ShowsWhatItConverts', null, async () => {
    // What is converted, shown: a bitmap at its own pixels, colour for colour
    // as its palette and rows say (bottom-up and top-down), larger by a whole
    // number; a melody's format, tracks and length; nothing drawn for a
    // refused bitmap.
    const page = await open(server.url);
    for (const topDown of [false, true]) {
      const { bytes, colours } = pixelBitmap({ width: 11, height: 5, topDown });
      const path = join(work, `pixels-${topDown ? 'top-down' : 'bottom-up'}.bmp`);
      writeFileSync(path, bytes);
      await choose(page, path);
      await waitUntil(page, () => document.getElementById('kind').textContent.includes('11 × 5'), 'a preview');
      const shown = await page.$eval('#preview', (canvas) => ({
        width: canvas.width, height: canvas.height, styleWidth: canvas.style.width, styleHeight: canvas.style.height,
        label: canvas.getAttribute('aria-label'),
        pixels: [...canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data],
      }));
      const wrong = colours.filter((colour, i) => colour.some((part, c) => shown.pixels[i * 4 + c] !== part) ||
        shown.pixels[i * 4 + 3] !== 255).length;
      check(shown.width === 11 && shown.height === 5 && wrong === 0 && shown.styleWidth === `${11 * 17}px` &&
        shown.styleHeight === `${5 * 17}px` && shown.label.includes('11 × 5 pixels, 16 colours') &&
        (await text(page, '#kind')).includes('11 × 5 pixels, 16 colours'),
      `the preview of ${path.split('/').pop()}: ${wrong} pixels wrong, ` +
        `${JSON.stringify({ ...shown, pixels: undefined })}`);
    }
    writeFileSync(join(work, 'timed.mid'), timedMelody());
    await choose(page, join(work, 'timed.mid'));
    await waitUntil(page, () => document.getElementById('kind').textContent.includes('seconds'), 'a described melody');
    check((await text(page, '#kind')) ===
      'Converted as a melody (a ringtone): a Standard MIDI File of format 1, 2 tracks, 2.5 seconds.' &&
      await page.$eval('#preview', (canvas) => canvas.hidden), `the melody: ${await text(page, '#kind')}`);
    await choose(page, join(sources, 'wide.bmp'));
    await waitUntil(page, () => document.getElementById('kind').textContent.includes('bitmap'), 'the kind');
    check((await text(page, '#kind')) === 'Converted as a bitmap (a phone logo).' &&
      await page.$eval('#preview', (canvas) => canvas.hidden), `a refused bitmap: ${await text(page, '#kind')}`);
    await page.close();
  });

  scenario('WorksByKeyboardAloneAndByADrop', null, async () => {
    // Keyboard alone: Tab to the chooser, Space opens it, Tab and type the
    // rest, Enter converts.
    const page = await open(server.url);
    await page.keyboard.press('Tab');
    check(await page.evaluate(() => document.activeElement.id) === 'source', 'Tab did not reach the source');
    await choose(page, join(sources, 'logo.bmp'), () => page.keyboard.press(' '));
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');  // past the destination proposed: logo.pdb
    await page.keyboard.type('By keys');
    await page.keyboard.press('Enter');
    const keys = await outcome(page);
    const byKeys = await downloaded('logo.pdb');
    check(keys.error === '' && byKeys !== null && byKeys.subarray(0, 7).toString('latin1') === 'By keys',
      `keyboard alone: ${JSON.stringify(keys)}`);

    // A file dropped on the page becomes the source.
    await page.evaluate(async (bytes) => {
      const list = new DataTransfer();
      list.items.add(new File([new Uint8Array(bytes)], 'dropped.mid'));
      for (const type of ['dragenter', 'dragover', 'drop']) {
        document.body.dispatchEvent(new DragEvent(type, { dataTransfer: list, bubbles: true, cancelable: true }));
      }
    }, [...readFileSync(join(sources, 'ring.mid'))]);
    check(await page.$eval('#destination', (e) => e.value) === 'dropped.pdb', 'the drop gave no source');
    check((await text(page, '#kind')).includes('melody'), 'the dropped melody was not said a melody');
    await page.close();
  });

  scenario('SavesIntoAFolderWithoutLosingTheOldFile', 'chromium', async () => {
    // Saving into a folder, where the browser lets a page write into one
    // (Chromium): the picker gives the browser's own private folder (a real
    // folder handle, as the picker's would be). A new name is saved; an
    // existing file is replaced only after the question, kept where the user
    // says no; a write that fails after 40 bytes leaves the old file as it
    // was, and a new name nothing at all.
    const page = await open(server.url, { withFolder: true });
    // Installable: the browser's own word on the manifest and the page.
    const session = await page.createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    check(manifest.errors.length === 0, `the manifest: ${JSON.stringify(manifest.errors)}`);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
    await session.detach();
    // What a screen reader hears each control named, from the browser's
    // accessibility tree.
    for (const [id, name] of [['source', 'Source file'], ['destination', 'Destination file'],
      ['description', 'Description'], ['convert', 'Convert'], ['choose-folder', 'Choose folder']]) {
      const node = await page.accessibility.snapshot({ root: await page.$(`#${id}`), interestingOnly: false });
      check(node !== null && node.name === name, `#${id} is named ${JSON.stringify(node && node.name)}, not "${name}"`);
    }
    check(await page.evaluate(() => typeof window.showDirectoryPicker === 'function'), 'Chromium has no folder picker');
    const old = Buffer.from('the old file, which must survive a failed write: '.repeat(4), 'latin1');
    await page.evaluate(async (bytes) => {
      window.showDirectoryPicker = () => navigator.storage.getDirectory();
      const folder = await navigator.storage.getDirectory();
      for (const name of ['kept.pdb', 'failed.pdb', 'replaced.pdb']) {
        const writable = await (await folder.getFileHandle(name, { create: true })).createWritable();
        await writable.write(new Uint8Array(bytes));
        await writable.close();
      }
    }, [...old]);
    const inFolder = async (name) => page.evaluate(async (name) => {
      try {
        const file = await (await (await navigator.storage.getDirectory()).getFileHandle(name)).getFile();
        return [...new Uint8Array(await file.arrayBuffer())];
      } catch {
        return null;
      }
    }, name).then((bytes) => (bytes === null ? null : Buffer.from(bytes)));
    // The next write fails after its first 40 bytes, as a full disk would.
    const failNextWrite = () => page.evaluate(() => {
      const write = FileSystemWritableFileStream.prototype.write;
      FileSystemWritableFileStream.prototype.write = async function (data) {
        FileSystemWritableFileStream.prototype.write = write;
        await write.call(this, new Blob([data]).slice(0, 40));
        throw new DOMException('There is no room left on the disk.', 'QuotaExceededError');
      };
    });
    let answer = true, asked = [];
    page.on('dialog', async (dialog) => {
      asked.push(dialog.message());
      await (answer ? dialog.accept() : dialog.dismiss());
    });
    spawnSync(bmpkabo, [join(sources, 'logo.bmp'), join(native, 'saved.pdb'), 'Saved']);
    const expected = readFileSync(join(native, 'saved.pdb'));
    await choose(page, join(sources, 'logo.bmp'));
    await retype(page, '#description', 'Saved');
    for (const [name, before, prepare, said, after] of [
      ['new.pdb', null, () => {}, 'Saved new.pdb (', 'new'],
      ['replaced.pdb', old, () => { answer = true; }, 'Saved replaced.pdb (', 'new'],
      ['kept.pdb', old, () => { answer = false; }, 'Converted, not saved: kept.pdb is kept as it was.', 'old'],
      ['failed.pdb', old, () => { answer = true; return failNextWrite(); },
        'Can\'t write destination file! failed.pdb is as it was.', 'old'],
      ['failed-new.pdb', null, failNextWrite, 'Can\'t write destination file! Nothing was saved.', 'none']]) {
      asked = [];
      await prepare();
      await retype(page, '#destination', name);
      await page.click('#convert');
      const got = await outcome(page);
      const bytes = await inFolder(name);
      const kept = { new: bytes !== null && datesAside(bytes).equals(datesAside(expected)),
        old: bytes !== null && bytes.equals(old), none: bytes === null }[after];
      const question = before === null ? asked.length === 0 :
        asked.length === 1 && asked[0].startsWith(`${name} already exists in `);
      check((got.saved + got.error).startsWith(said) && kept && question,
        `saving into a folder as ${name}: ${JSON.stringify(got)}, asked ${JSON.stringify(asked)}, ` +
        `the file now ${bytes === null ? 'absent' : `${bytes.length} bytes`}`);
    }
    const strays = await page.evaluate(async () => {
      const names = [];
      for await (const name of (await navigator.storage.getDirectory()).keys()) names.push(name);
      return names.filter((name) => !['new.pdb', 'replaced.pdb', 'kept.pdb', 'failed.pdb'].includes(name));
    });
    check(strays.length === 0, `the folder holds besides: ${strays.join(', ')}`);
    await violations(page, 'saving into a folder, after a failed write');
    await page.close();
  });

  scenario('NewVersionReachesAReturningUser', null, async () => {
    // A new version on a host that sends old Last-Modified dates and no
    // Cache-Control, which browsers keep in their HTTP cache for months: a
    // page open while it comes says so, the next visit has it, and the old
    // version's cache is gone.
    const updating = await serve(site, { lastModified: new Date('2020-01-01T00:00:00Z') });
    hosts.push(updating.url);
    let page = await open(updating.url);
    await untilTheWorkerServes(page);
    await page.close();
    const second = join(work, 'second-version');
    cpSync(site, second, { recursive: true });
    const marker = 'The second version.';
    const index = readFileSync(join(second, 'index.html'), 'utf8');
    writeFileSync(join(second, 'index.html'), index.replace('</main>', `<p id="second">${marker}</p>\n</main>`));
    const worker = readFileSync(join(second, 'sw.js'), 'utf8');
    writeFileSync(join(second, 'sw.js'), worker.replace(/const CACHE = 'kabo-[^']*'/, "const CACHE = 'kabo-second'"));
    updating.switchTo(second, new Date('2020-06-01T00:00:00Z'));
    page = await open(updating.url);
    await waitUntil(page, () => document.getElementById('update').textContent !== '', 'the news of a new version');
    check((await text(page, '#update')).startsWith('A new version of this page is ready'),
      `the new version was told as ${JSON.stringify(await text(page, '#update'))}`);
    await page.close();
    page = await open(updating.url);
    const now = await page.evaluate(async () => ({ second: document.getElementById('second')?.textContent ?? null,
      caches: await caches.keys() }));
    check(now.second === marker && now.caches.length === 1 && now.caches[0] === 'kabo-second',
      `the visit after the new version came: ${JSON.stringify(now)}`);
    await page.close();
    await updating.close();
  });

  scenario('WorksOfflineAskingOnlyItsOwnFiles', null, async () => {
    // Offline after the first visit: the service worker has the files. A
    // host of its own, which this scenario shuts down.
    const own = await serve(site);
    hosts.push(own.url);
    const page = await open(own.url);
    await untilTheWorkerServes(page);
    const asked = new Set(own.requests);
    await own.close();
    await page.reload();
    await ready(page);
    await choose(page, join(sources, 'ring.mid'));
    await retype(page, '#destination', 'offline.pdb');
    await retype(page, '#description', 'Offline');
    await page.click('#convert');
    const offline = await outcome(page);
    check(offline.error === '' && (await downloaded('offline.pdb')) !== null,
      `offline: ${JSON.stringify(offline)}`);
    await page.close();

    // No request beyond the page's own files.
    const files = new Set(['/', '/index.html', '/manifest.webmanifest', '/kabo-32.png', '/kabo-256.png', '/sw.js']);
    const strange = [...asked].filter((path) => !files.has(path));
    check(strange.length === 0, `the server was asked for ${strange.join(', ')}`);
    const elsewhere = seen.filter((url) => !hosts.some((host) => url.startsWith(host)) && !url.startsWith('blob:') &&
      !url.startsWith('data:') && !url.startsWith('file:'));
    check(elsewhere.length === 0, `the page asked elsewhere: ${elsewhere.join(', ')}`);
  });

  scenario('SingleFileWorksFromTheDisk', null, async () => {
    // The single-file page, opened from the disk.
    const page = await open(pathToFileURL(single).href);
    await choose(page, join(sources, 'logo.bmp'));
    await retype(page, '#destination', 'from-disk.pdb');
    await retype(page, '#description', 'From disk');
    await page.click('#convert');
    const fromDisk = await outcome(page);
    const diskBytes = await downloaded('from-disk.pdb');
    spawnSync(bmpkabo, [join(sources, 'logo.bmp'), join(native, 'from-disk.pdb'), 'From disk']);
    check(fromDisk.error === '' && diskBytes !== null &&
      datesAside(diskBytes).equals(datesAside(readFileSync(join(native, 'from-disk.pdb')))),
    `the single-file page: ${JSON.stringify(fromDisk)}`);
    await page.close();
  });

  const chosen = scenarios.filter((one) => scenarioArg === undefined || one.name === scenarioArg);
  if (chosen.length === 0) throw new Error(`there is no scenario ${scenarioArg}`);
  let failed = 0;
  for (const one of chosen) {
    if (one.only !== null && one.only !== browserName) {
      console.log(`skipped: ${one.name} is for ${one.only} only`);
      await test(one.name, { skip: `for ${one.only} only` }, () => {});
      continue;
    }
    await test(one.name, async () => {
      failures = [];
      try {
        await one.run();
      } catch (error) {
        failures.push(error.message);
      }
      for (const page of opened.splice(0)) await page.close().catch(() => {});
      for (const failure of failures) console.log(`FAIL: ${one.name} in ${browserName}: ${failure}`);
      if (failures.length > 0) {
        ++failed;
        throw new Error(failures.join('\n'));
      }
      console.log(`PASS: ${one.name} in ${browserName}`);
    });
  }
  exitCode = failed === 0 ? 0 : 1;
} catch (error) {
  console.log(`FAIL: ${error.message}`);
} finally {
  await browser?.close().catch(() => {});
  await server?.close().catch(() => {});
  rmSync(work, { recursive: true, force: true });
}
process.exitCode = exitCode;
