// SPDX-License-Identifier: MIT
// The source as chosen: its first bytes, read once when it is chosen and
// again when it is converted, so that a file deleted, cut or rewritten in
// between is refused, not converted as what is left of it.

// What a source's first bytes can tell: one byte more than fits.
const SOURCE_READ_LIMIT = 10241;

// The first bytes of `file` (up to the limit), or null where they cannot
// be read whole as the file is now. Read as a stream, which gives the file
// as it is on the disk: Chromium refuses one changed since it was chosen,
// Firefox reads it to its new end (a slice would stop at the old size,
// and a deleted file reads as empty in Chromium). A file that ends before
// its size, or goes on after it, has changed.
async function readSource(file) {
  const start = new Uint8Array(SOURCE_READ_LIMIT);
  let length = 0, reader = null;
  try {
    reader = file.stream().getReader();
    while (length < start.length) {
      const { done, value } = await reader.read();
      if (done) return length === file.size ? start.slice(0, length) : null;
      const taken = value.subarray(0, start.length - length);
      start.set(taken, length);
      length += taken.length;
    }
    return file.size >= length ? start : null;
  } catch (e) {
    return null;
  } finally {
    if (reader !== null) reader.cancel().catch(() => {});
  }
}

function sameBytes(a, b) {
  return a.length === b.length && a.every((byte, i) => byte === b[i]);
}
