// SPDX-License-Identifier: MIT
// The page: a source, a destination name and a description; Convert runs
// the conversion of kabo.wasm (the converters' own core) in this page and
// saves the database. The checks and messages are the dialog program's.

const DESCRIPTION_LIMIT = 31;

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
    // The codes of what the page checks itself, as the core numbers them.
    codes: {
      noSource: e.code_no_source(), noDestination: e.code_no_destination(), noDescription: e.code_no_description(),
      sourceUnreadable: e.code_source_unreadable(), destinationUnwritable: e.code_destination_unwritable(),
      headerIncomplete: e.code_bitmap_header_incomplete(),
    },
    // The byte of the character `c` in a description; undefined where a
    // description cannot hold it (no control characters, only what
    // Windows-1252 has).
    descriptionByte(c) {
      const byte = e.description_byte(c.codePointAt(0));
      return byte < 0 ? undefined : byte;
    },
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
    // The error report's message for a code; '' where it has none. Code 1
    // gets the page's own words, where the dialog program's Error dialog
    // shows an empty message.
    message(code) {
      if (code === this.codes.headerIncomplete) {
        return 'This is no bitmap: the file is shorter than a bitmap\'s headers (54 bytes).';
      }
      const all = bytes();
      const start = e.message(code);
      let end = start;
      while (all[end] !== 0) ++end;
      return new TextDecoder().decode(all.subarray(start, end));
    },
  };
});

function shown(c) {
  if (c === '\t') return 'tab';
  const code = c.codePointAt(0);
  return code < 0x20 || code === 0x7f ? 'control character' : c;
}

// As the dialog program decides it: a path ending in the letters "mid"
// (lower case) is a melody; anything else is a bitmap.
const isMidi = (name) => name.endsWith('mid');

// The page's controls, with the conversion module KABO.
function wire(kabo) {
  const $ = (id) => document.getElementById(id);
  const form = $('form'), source = $('source'), destination = $('destination'), description = $('description');
  const kind = $('kind'), preview = $('preview'), descriptionNote = $('description-note');
  const error = $('error'), saved = $('saved');
  const folderNote = $('folder'), folderButton = $('choose-folder');
  const encodeDescription = (text) => Uint8Array.from(Array.from(text), (c) => kabo.descriptionByte(c));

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
      if (kabo.descriptionByte(c) === undefined) {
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
    const fail = (text) => { error.textContent = text; };
    const codes = kabo.codes;
    // The dialog program's checks, in its order.
    if (chosen === null) return fail(kabo.message(codes.noSource));
    if (destination.value === '') return fail(kabo.message(codes.noDestination));
    if (description.value === '') return fail(kabo.message(codes.noDescription));
    const name = destination.value;
    const problem = destinationNameProblem(name);
    if (problem !== '') return fail(problem);
    // The source as it is now, whole and as it was when chosen.
    const asked = { source: chosen, destination: name, description: description.value };
    const before = await chosen.bytes;
    const now = await readSource(chosen.file);
    if (before === null || now === null || !sameBytes(before, now)) return fail(kabo.message(codes.sourceUnreadable));
    const seconds = Math.floor(Date.now() / 1000);
    const result = kabo.convert(now, encodeDescription(asked.description), isMidi(chosen.file.name), seconds);
    if (result.code !== 0) return fail(kabo.message(result.code));
    const outcome = await saveDatabase(result.database, name, confirmReplace).catch(
      (e) => ({ how: 'failed', existed: false, reason: e.message }));
    // Edits while the browser asked where to save leave nothing stale,
    // except a failure, which is always said.
    const unchanged = chosen === asked.source && destination.value === asked.destination &&
      description.value === asked.description;
    const size = result.database.length.toLocaleString('en') + ' bytes';
    if (outcome.how === 'failed') {
      const kept = outcome.existed ? ' ' + name + ' is as it was.' : ' Nothing was saved.';
      fail(kabo.message(codes.destinationUnwritable) + kept);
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
// exist: wired once the module is there. Waiting for DOMContentLoaded cost
// 25-30 ms in Firefox, which fires it that much after the document is
// interactive.
const controls = new Promise((done) => {
  if (document.getElementById('form') === null) document.addEventListener('DOMContentLoaded', done);
  else done();
});
const wired = Promise.all([engine, controls]).then(([kabo]) => wire(kabo));

// Offline use is the service worker's gift; the page works without it. A
// new version that comes while the page is open is said, and is the page
// from the next load on.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  const before = navigator.serviceWorker.controller;
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (before === null) return;
    controls.then(() => {
      document.getElementById('update').textContent =
        'A new version of this page is ready: it comes with the next load.';
    });
  });
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).catch(() => {});
}
wired.then(() => {
  performance.mark('kabo-ready');
  document.documentElement.dataset.ready = 'true';
}, () => controls.then(() => {
  document.getElementById('error').textContent =
    'This browser cannot run the conversion (WebAssembly is off or missing).';
}));
