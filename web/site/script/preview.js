// SPDX-License-Identifier: MIT
// What the chosen source is, from the bytes the page holds: a bitmap's
// size, colours and pixels (as the phone shows them), a melody's format,
// tracks and length. Only for sources the conversion admits; every read
// stays inside the bytes.

const u16 = (b, at) => (at + 2 <= b.length ? b[at] | (b[at + 1] << 8) : 0);
const u32 = (b, at) => (at + 4 <= b.length ? (b[at] | (b[at + 1] << 8) | (b[at + 2] << 16)) + b[at + 3] * 0x1000000 : 0);
const i32 = (b, at) => u32(b, at) | 0;

// The bitmap in `bytes`: width, height, bits per pixel, colours, and
// pixel(x, y) as [red, green, blue, alpha] from the top left; null where
// it cannot be drawn (no width or height).
function describeBitmap(bytes) {
  const width = i32(bytes, 18), stored = i32(bytes, 22), bits = u16(bytes, 28);
  const height = Math.abs(stored);
  if (width <= 0 || height === 0) return null;
  const colours = 1 << bits;
  const paletteAt = 14 + u32(bytes, 14);
  const used = u32(bytes, 46);
  const entries = used > 0 && used < colours ? used : colours;
  const pixelsAt = u32(bytes, 10);
  const stride = Math.floor((width * bits + 31) / 32) * 4;
  const pixel = (x, y) => {
    const row = stored > 0 ? height - 1 - y : y;
    const at = pixelsAt + row * stride + Math.floor((x * bits) / 8);
    if (at >= bytes.length) return [0, 0, 0, 0];
    const shift = 8 - bits - ((x * bits) % 8);
    const index = (bytes[at] >> shift) & (colours - 1);
    const entry = paletteAt + index * 4;
    if (index >= entries || entry + 3 > bytes.length) return [0, 0, 0, 0];
    return [bytes[entry + 2], bytes[entry + 1], bytes[entry], 255];
  };
  return { width, height, bits, colours, pixel };
}

// Draws `bitmap` into `canvas` at its own pixels, shown larger by a whole
// number where it is small.
function drawBitmap(canvas, bitmap) {
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d');
  const image = context.createImageData(bitmap.width, bitmap.height);
  for (let y = 0; y < bitmap.height; ++y) {
    for (let x = 0; x < bitmap.width; ++x) image.data.set(bitmap.pixel(x, y), (y * bitmap.width + x) * 4);
  }
  context.putImageData(image, 0, 0);
  const scale = Math.max(1, Math.floor(192 / Math.max(bitmap.width, bitmap.height)));
  canvas.style.width = bitmap.width * scale + 'px';
  canvas.style.height = bitmap.height * scale + 'px';
}

// A variable-length number of a MIDI track at `at`: [value, next].
function varLength(b, at, end) {
  let value = 0;
  for (let i = 0; i < 4 && at < end; ++i) {
    const byte = b[at++];
    value = value * 128 + (byte & 0x7f);
    if ((byte & 0x80) === 0) return [value, at];
  }
  return [value, end];
}

// The Standard MIDI File in `bytes`: format, tracks, and its length in
// seconds (through its tempo changes); null where it is none.
function describeMelody(bytes) {
  const text = (at) => String.fromCharCode(...bytes.subarray(at, at + 4));
  if (bytes.length < 14 || text(0) !== 'MThd') return null;
  const be16 = (at) => (bytes[at] << 8) | bytes[at + 1];
  const be32 = (at) => ((bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3]) >>> 0;
  const format = be16(8), tracks = be16(10), division = be16(12);
  const tempos = [];  // [tick, microseconds per quarter note]
  let lastTick = 0;
  for (let at = 8 + be32(4), track = 0; track < tracks && at + 8 <= bytes.length; ++track) {
    const end = Math.min(bytes.length, at + 8 + be32(at + 4));
    if (text(at) === 'MTrk') {
      let i = at + 8, tick = 0, status = 0, delta;
      while (i < end) {
        [delta, i] = varLength(bytes, i, end);
        tick += delta;
        if (bytes[i] & 0x80) status = bytes[i++];
        if (status === 0xff) {
          const type = bytes[i++];
          let length;
          [length, i] = varLength(bytes, i, end);
          if (type === 0x51 && length === 3 && i + 3 <= end) tempos.push([tick, (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2]]);
          if (type === 0x2f) break;
          i += length;
        } else if (status === 0xf0 || status === 0xf7) {
          let length;
          [length, i] = varLength(bytes, i, end);
          i += length;
        } else if (status >= 0x80) {
          i += (status & 0xf0) === 0xc0 || (status & 0xf0) === 0xd0 ? 1 : 2;
        } else {
          break;  // data with no status before it: the rest cannot be read
        }
      }
      lastTick = Math.max(lastTick, tick);
    }
    at = end;
  }
  let seconds;
  if (division & 0x8000) {
    const framesPerSecond = 256 - (division >> 8), ticksPerFrame = division & 0xff;
    seconds = lastTick / (framesPerSecond * (ticksPerFrame || 1));
  } else {
    tempos.sort((a, b) => a[0] - b[0]);
    const perQuarter = division || 1;
    let tick = 0, tempo = 500000;
    seconds = 0;
    for (const [at, next] of tempos) {
      if (at >= lastTick) break;
      seconds += ((at - tick) * tempo) / perQuarter / 1e6;
      [tick, tempo] = [at, next];
    }
    seconds += ((lastTick - tick) * tempo) / perQuarter / 1e6;
  }
  return { format, tracks, seconds };
}

const plural = (count, one, many) => count.toLocaleString('en') + ' ' + (count === 1 ? one : many);

// What the kind note says of an admitted bitmap or a melody.
function bitmapWords(bitmap) {
  return bitmap.width + ' × ' + bitmap.height + ' pixels, ' + plural(bitmap.colours, 'colour', 'colours');
}
function melodyWords(melody) {
  if (melody === null) return 'no Standard MIDI File: it is copied as it is';
  return 'a Standard MIDI File of format ' + melody.format + ', ' + plural(melody.tracks, 'track', 'tracks') +
    ', ' + melody.seconds.toFixed(1) + ' seconds';
}
