// SPDX-License-Identifier: MIT
// The page: a source, a destination name and a description; Convert runs
// the conversion of kabo.wasm (the converters' own core) in this page and
// saves the database. The checks and messages are the dialog program's.
'use strict';

(() => {
  // What a source's first bytes can tell: one byte more than fits.
  const SOURCE_READ_LIMIT = 10241;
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

  // The page's controls, once they exist: the script runs as soon as it
  // has come (async), so that the module is fetched and compiled meanwhile.
  function wire() {
    const $ = (id) => document.getElementById(id);
    const form = $('form'), source = $('source'), destination = $('destination'), description = $('description');
    const kind = $('kind'), descriptionNote = $('description-note'), error = $('error'), saved = $('saved');

    // As the dialog program decides it: a path ending in the letters "mid"
    // (lower case) is a melody; anything else is a bitmap.
    const isMidi = (name) => name.endsWith('mid');
    const chosen = () => (source.files && source.files.length === 1 ? source.files[0] : null);

    let proposed = '';
    let savedUrl = null;

    function clearOutcome() {
      error.textContent = '';
      saved.textContent = '';
      if (savedUrl !== null) URL.revokeObjectURL(savedUrl);
      savedUrl = null;
    }

    function sourceChanged() {
      clearOutcome();
      const file = chosen();
      if (file === null) {
        kind.textContent = '';
        return;
      }
      kind.textContent = isMidi(file.name)
        ? 'Converted as a melody (a ringtone).'
        : 'Converted as a bitmap (a phone logo).';
      // The source's name with .pdb, unless another name was typed since.
      if (destination.value === '' || destination.value === proposed) {
        const dot = file.name.lastIndexOf('.');
        proposed = (dot > 0 ? file.name.slice(0, dot) : file.name) + '.pdb';
        destination.value = proposed;
      }
    }

    // What is typed or pasted: composed first (an accent sent as a combining
    // mark is a character the phone has), a tab as a blank, the first line
    // of a paste; what the character set lacks is left out and named.
    let refusedBefore = '';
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
      refusedBefore = description.value;
      description.dispatchEvent(new Event('input', { bubbles: true }));
    });
    description.addEventListener('input', () => {
      clearOutcome();
      if (description.value === refusedBefore) return;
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
      refusedBefore = description.value;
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

    // The first `limit` bytes of the file, or null where it cannot be read.
    async function readStart(file, limit) {
      try {
        return new Uint8Array(await file.slice(0, limit).arrayBuffer());
      } catch (e) {
        return null;
      }
    }

    // Through the browser's Save As where it has one (the user picks the
    // folder and confirms a replacement), else as a download; the file is
    // named as the destination field says. 'saved', 'downloaded' or
    // 'cancelled'; throws where the file cannot be written.
    async function save(database, name) {
      const blob = new Blob([database], { type: 'application/vnd.palm' });
      if (typeof window.showSaveFilePicker === 'function') {
        let handle;
        try {
          handle = await window.showSaveFilePicker({
            suggestedName: name,
            types: [{ description: 'Palm database', accept: { 'application/vnd.palm': ['.pdb'] } }],
          });
        } catch (e) {
          if (e.name === 'AbortError') return { how: 'cancelled' };
          throw e;
        }
        const writable = await handle.createWritable();
        await writable.write(blob);
        await writable.close();
        return { how: 'saved', name: handle.name };
      }
      savedUrl = URL.createObjectURL(blob);
      const link = document.createElement('a');
      link.href = savedUrl;
      link.download = name;
      link.textContent = 'Download ' + name + ' again';
      link.click();
      return { how: 'downloaded', link };
    }

    function fail(text) {
      error.textContent = text;
    }

    form.addEventListener('submit', async (event) => {
      event.preventDefault();
      clearOutcome();
      const kabo = await engine;
      const file = chosen();
      // The dialog program's checks, in its order.
      if (file === null) return fail(kabo.message(NO_SOURCE));
      if (destination.value === '') return fail(kabo.message(NO_DESTINATION));
      if (description.value === '') return fail(kabo.message(NO_DESCRIPTION));
      const name = destination.value;
      if (/[/\\\u0000-\u001f]/.test(name) || name === '.' || name === '..') {
        return fail('A file name cannot hold / or \\ or control characters; "' + name + '" is no file name.');
      }
      const start = await readStart(file, SOURCE_READ_LIMIT);
      if (start === null) return fail(kabo.message(SOURCE_UNREADABLE));
      const now = Math.floor(Date.now() / 1000);
      const result = kabo.convert(start, encodeDescription(description.value), isMidi(file.name), now);
      if (result.code !== 0) return fail(OWN_WORDS[result.code] || kabo.message(result.code));
      // Edits while the browser asks where to save leave nothing stale.
      const asked = { source: file, destination: name, description: description.value };
      let outcome;
      try {
        outcome = await save(result.database, name);
      } catch (e) {
        return fail(kabo.message(DESTINATION_UNWRITABLE));
      }
      if (chosen() !== asked.source || destination.value !== asked.destination ||
          description.value !== asked.description) return;
      const size = result.database.length.toLocaleString('en');
      if (outcome.how === 'cancelled') {
        saved.textContent = 'Converted, not saved: Save As was cancelled.';
      } else if (outcome.how === 'saved') {
        saved.textContent = 'Saved ' + outcome.name + ' (' + size + ' bytes).';
      } else {
        saved.textContent = name + ' (' + size + ' bytes) is downloaded. ';
        saved.append(outcome.link);
      }
    });

  }

  const wired = new Promise((done) => {
    const now = () => {
      wire();
      done();
    };
    if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', now);
    else now();
  });

  // Offline use is the service worker's gift; the page works without it.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  Promise.all([engine, wired]).then(() => {
    performance.mark('kabo-ready');
    document.documentElement.dataset.ready = 'true';
  }, () => wired.then(() => {
    document.getElementById('error').textContent =
      'This browser cannot run the conversion (WebAssembly is off or missing).';
  }));
})();
