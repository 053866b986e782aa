// SPDX-License-Identifier: MIT
// The page: a source, a destination name and a description; Convert runs
// the conversion of kabo.wasm (the converters' own core) in this page and
// saves the database. The checks and messages are the dialog program's.

const DESCRIPTION_LIMIT = 31;
const NO_SOURCE = 8, NO_DESTINATION = 9, NO_DESCRIPTION = 10;
const SOURCE_UNREADABLE = 6, DESTINATION_UNWRITABLE = 11, HEADER_INCOMPLETE = 1;

// The page's own words, where the dialog program has none: its Error
// dialog shows an empty message for code 1.
const OWN_WORDS = {
  [HEADER_INCOMPLETE]: 'This is no bitmap: the file is shorter than a bitmap\'s headers (54 bytes).',
};

// The conversion module: its bytes come in Base64 before this script
// (KABO_WASM; the build puts them there), so that the page is ready once
// its script has come. A few kilobytes: compiled at once, as browsers
// allow for small modules, with no wait for a compiler thread.
async function instantiate() {
  const bytes = Uint8Array.from(atob(KABO_WASM), (c) => c.charCodeAt(0));
  return new WebAssembly.Instance(new WebAssembly.Module(bytes), {});
}

const engine = instantiate().then((instance) => {
  const e = instance.exports;
  // A reactor module: its start-up before any other call.
  if (typeof e._initialize === 'function') e._initialize();
  const bytes = () => new Uint8Array(e.memory.buffer);
  return {
    // The result code and, on success, the database's bytes.
    convert(source, description, isMidi, now) {
      bytes().set(source, e.source_buffer());
      const text = bytes().subarray(e.description_buffer(), e.description_buffer() + 32);
      text.fill(0);
      text.set(description.subarray(0, 31));
      const code = e.convert(source.length, isMidi ? 1 : 0, now);
      if (code !== 0) return { code };
      const start = e.database_buffer();
      return { code, database: bytes().slice(start, start + e.database_length()) };
    },
    // The error report's message for a code; '' where it has none.
    message(code) {
      const all = bytes();
      const start = e.message(code);
      let end = start;
      while (all[end] !== 0) ++end;
      return new TextDecoder().decode(all.subarray(start, end));
    },
  };
});

// Windows-1252, the character set of the database name: bytes 0x80 to
// 0x9F, the others as in Latin-1; 0 where a byte has no character.
const UPPER_CONTROLS = [
  0x20ac, 0, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
  0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017d, 0,
  0, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
  0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0, 0x017e, 0x0178,
];
function windows1252(c) {
  const code = c.codePointAt(0);
  if (code < 0x20) return undefined;  // no control characters in a name
  if (code < 0x80 || (code >= 0xa0 && code <= 0xff)) return code;
  const at = UPPER_CONTROLS.indexOf(code);
  return code !== 0 && at >= 0 ? 0x80 + at : undefined;
}
function encodeDescription(text) {
  return Uint8Array.from(Array.from(text), (c) => windows1252(c));
}
function shown(c) {
  if (c === '\t') return 'tab';
  return c.codePointAt(0) < 0x20 ? 'control character' : c;
}

// As the dialog program decides it: a path ending in the letters "mid"
// (lower case) is a melody; anything else is a bitmap.
const isMidi = (name) => name.endsWith('mid');

// The page's controls, once they exist: the script runs as soon as it
// has come, so that the module is compiled meanwhile.
function wire() {
  const $ = (id) => document.getElementById(id);
  const form = $('form'), source = $('source'), destination = $('destination'), description = $('description');
  const kind = $('kind'), preview = $('preview'), descriptionNote = $('description-note');
  const error = $('error'), saved = $('saved');
  const folderNote = $('folder'), folderButton = $('choose-folder');

  // The source as chosen: its file and the bytes it had then.
  let chosen = null;
  let proposed = '';

  function clearOutcome() {
    error.textContent = '';
    saved.textContent = '';
    forgetOffer();
  }

  function showFolder() {
    folderNote.textContent = saveFolder === null
      ? 'Convert asks for the folder to save in.'
      : 'Saved into the folder ' + saveFolder.name + '.';
  }
  if (canPickFolder()) {
    $('folder-line').hidden = false;
    showFolder();
    folderButton.addEventListener('click', async () => {
      clearOutcome();
      try {
        if (await pickFolder()) showFolder();
      } catch (e) {
        error.textContent = 'No folder could be picked: ' + e.message;
      }
    });
  }

  // What the chosen source is: its kind, and where the conversion admits
  // it, what it holds (a bitmap drawn as the phone shows it).
  async function describe(file, reading) {
    const melody = isMidi(file.name);
    let words = melody ? 'Converted as a melody (a ringtone)' : 'Converted as a bitmap (a phone logo)';
    kind.textContent = words + '.';
    preview.hidden = true;
    const bytes = await reading;
    const kabo = await engine;
    if (chosen === null || chosen.file !== file) return;  // another source came meanwhile
    if (bytes !== null) {
      const admitted = kabo.convert(bytes, encodeDescription('x'), melody, 0).code === 0;
      if (admitted && melody) words += ': ' + melodyWords(describeMelody(bytes));
      const bitmap = admitted && !melody ? describeBitmap(bytes) : null;
      if (bitmap !== null) {
        words += ': ' + bitmapWords(bitmap);
        drawBitmap(preview, bitmap);
        preview.setAttribute('aria-label', 'The logo as the phone shows it, ' + bitmapWords(bitmap));
        preview.hidden = false;
      }
    }
    if (words !== kind.textContent.slice(0, -1)) kind.textContent = words + '.';
  }

  async function sourceChanged() {
    clearOutcome();
    const file = source.files && source.files.length === 1 ? source.files[0] : null;
    if (file === null) {
      chosen = null;
      kind.textContent = '';
      preview.hidden = true;
      return;
    }
    chosen = { file, bytes: readSource(file) };
    // The source's name with .pdb, unless another name was typed since.
    if (destination.value === '' || destination.value === proposed) {
      const dot = file.name.lastIndexOf('.');
      proposed = (dot > 0 ? file.name.slice(0, dot) : file.name) + '.pdb';
      destination.value = proposed;
    }
    await describe(file, chosen.bytes);
  }

  // What is typed or pasted: composed first (an accent sent as a combining
  // mark is a character the phone has), a tab as a blank, the first line
  // of a paste; what the character set lacks is left out and named.
  function filterDescription(inserted) {
    const refused = [];
    let kept = '';
    for (const c of inserted.normalize('NFC').replace(/\t/g, ' ')) {
      if (windows1252(c) === undefined) {
        if (!refused.includes(shown(c))) refused.push(shown(c));
      } else {
        kept += c;
      }
    }
    return { kept, refused };
  }
  // What was refused since the field was last empty, a character once.
  let refusedSoFar = [];
  function tell(refused, cut) {
    for (const c of refused) if (!refusedSoFar.includes(c)) refusedSoFar.push(c);
    const told = [];
    if (refusedSoFar.length > 0) told.push('These characters cannot be used: ' + refusedSoFar.join(' '));
    if (cut) told.push('Only the first line of a paste is taken.');
    descriptionNote.textContent = told.join(' ');
  }
  // The field's text once filtered: an input event that finds it so has
  // nothing to filter (the paste handler's own, or an edit undone).
  let filtered = '';
  description.addEventListener('paste', (event) => {
    const text = event.clipboardData ? event.clipboardData.getData('text/plain') : '';
    if (text === '') return;
    event.preventDefault();
    const line = text.split(/\r\n|\r|\n|\u2028|\u2029/);
    const { kept, refused } = filterDescription(line[0]);
    const start = description.selectionStart, end = description.selectionEnd;
    const room = DESCRIPTION_LIMIT - (description.value.length - (end - start));
    const piece = Array.from(kept).slice(0, Math.max(0, room)).join('');
    description.setRangeText(piece, start, end, 'end');
    tell(refused, line.length > 1);
    filtered = description.value;
    description.dispatchEvent(new Event('input', { bubbles: true }));
  });
  description.addEventListener('input', () => {
    clearOutcome();
    if (description.value === filtered) return;
    const { kept, refused } = filterDescription(description.value);
    if (kept !== description.value) {
      const caret = description.selectionStart - (description.value.length - kept.length);
      description.value = kept;
      description.setSelectionRange(Math.max(0, caret), Math.max(0, caret));
      tell(refused, false);
    } else if (description.value === '') {
      descriptionNote.textContent = '';  // what it said is about text now gone
      refusedSoFar = [];
    }
    filtered = description.value;
  });

  source.addEventListener('change', sourceChanged);
  destination.addEventListener('input', clearOutcome);

  // A file dropped anywhere on the page is the source; several at once are
  // refused together, as the dialog program refuses them.
  document.addEventListener('dragover', (event) => {
    if (!event.dataTransfer || !Array.from(event.dataTransfer.types).includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', (event) => {
    document.body.classList.remove('dropping');
    if (!event.dataTransfer || event.dataTransfer.files.length === 0) return;
    event.preventDefault();
    if (event.dataTransfer.files.length !== 1) {
      clearOutcome();
      error.textContent = 'Drop one file at a time.';
      return;
    }
    source.files = event.dataTransfer.files;
    sourceChanged();
  });

  // An installed page opens the .bmp and .mid files given to it.
  if ('launchQueue' in window) {
    window.launchQueue.setConsumer(async (launch) => {
      if (!launch.files || launch.files.length !== 1) return;
      const file = await launch.files[0].getFile();
      const list = new DataTransfer();
      list.items.add(file);
      source.files = list.files;
      sourceChanged();
    });
  }

  const confirmReplace = (name, folder) => window.confirm(name + ' already exists in ' + folder + '. Replace it?');

  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    clearOutcome();
    const kabo = await engine;
    const fail = (text) => { error.textContent = text; };
    // The dialog program's checks, in its order.
    if (chosen === null) return fail(kabo.message(NO_SOURCE));
    if (destination.value === '') return fail(kabo.message(NO_DESTINATION));
    if (description.value === '') return fail(kabo.message(NO_DESCRIPTION));
    const name = destination.value;
    const problem = destinationNameProblem(name);
    if (problem !== '') return fail(problem);
    // The source as it is now, whole and as it was when chosen.
    const asked = { source: chosen, destination: name, description: description.value };
    const before = await chosen.bytes;
    const now = await readSource(chosen.file);
    if (before === null || now === null || !sameBytes(before, now)) return fail(kabo.message(SOURCE_UNREADABLE));
    const seconds = Math.floor(Date.now() / 1000);
    const result = kabo.convert(now, encodeDescription(asked.description), isMidi(chosen.file.name), seconds);
    if (result.code !== 0) return fail(OWN_WORDS[result.code] || kabo.message(result.code));
    const outcome = await saveDatabase(result.database, name, confirmReplace).catch(
      (e) => ({ how: 'failed', existed: false, reason: e.message }));
    // Edits while the browser asked where to save leave nothing stale,
    // except a failure, which is always said.
    const unchanged = chosen === asked.source && destination.value === asked.destination &&
      description.value === asked.description;
    const size = result.database.length.toLocaleString('en') + ' bytes';
    if (outcome.how === 'failed') {
      const kept = outcome.existed ? ' ' + name + ' is as it was.' : ' Nothing was saved.';
      fail(kabo.message(DESTINATION_UNWRITABLE) + kept);
    } else if (!unchanged) {
      return;
    } else if (outcome.how === 'cancelled') {
      saved.textContent = 'Converted, not saved: no folder was picked.';
    } else if (outcome.how === 'kept') {
      saved.textContent = 'Converted, not saved: ' + name + ' is kept as it was.';
    } else if (outcome.how === 'saved') {
      saved.textContent = 'Saved ' + name + ' (' + size + ') in the folder ' + outcome.folder + '.';
      showFolder();
    } else {
      saved.textContent = name + ' (' + size + ') is offered as a download. ';
      saved.append(outcome.link);
    }
  });
}

// The build puts the script at the end of the body, where the controls
// exist: wired at once. Waiting for DOMContentLoaded cost 25-30 ms in
// Firefox, which fires it that much after the document is interactive.
const wired = new Promise((done) => {
  const now = () => {
    wire();
    done();
  };
  if (document.getElementById('form') === null) document.addEventListener('DOMContentLoaded', now);
  else now();
});

// Offline use is the service worker's gift; the page works without it. A
// new version that comes while the page is open is said, and is the page
// from the next load on.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  const before = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (before === null) return;
    wired.then(() => {
      document.getElementById('update').textContent =
        'A new version of this page is ready: it comes with the next load.';
    });
  });
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
}
Promise.all([engine, wired]).then(() => {
  performance.mark('kabo-ready');
  document.documentElement.dataset.ready = 'true';
}, () => wired.then(() => {
  document.getElementById('error').textContent =
    'This browser cannot run the conversion (WebAssembly is off or missing).';
}));
