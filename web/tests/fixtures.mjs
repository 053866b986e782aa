// SPDX-License-Identifier: MIT
// The sources the page's tests convert: the examples, bitmaps of every
// shape the converter admits or refuses, melodies, an empty file, files
// just under and over the 10 240 bytes that fit, and one of 100 MB.
import { copyFileSync, openSync, closeSync, ftruncateSync, writeFileSync, writeSync } from 'node:fs';
import { join } from 'node:path';

// A complete Windows bitmap with palette and pixel rows.
export function bitmap({ width = 16, height = 16, bits = 1, compression = 0 } = {}) {
  const rowBytes = Math.floor((Math.abs(width) * bits + 31) / 32) * 4;
  const palette = bits <= 8 ? (1 << bits) * 4 : 0;
  const pixelsAt = 54 + palette;
  const b = Buffer.alloc(pixelsAt + rowBytes * Math.abs(height));
  b.write('BM', 0, 'latin1');
  b.writeUInt32LE(b.length, 2);
  b.writeUInt32LE(pixelsAt, 10);
  b.writeUInt32LE(40, 14);
  b.writeInt32LE(width, 18);
  b.writeInt32LE(height, 22);
  b.writeUInt16LE(1, 26);
  b.writeUInt16LE(bits, 28);
  b.writeUInt32LE(compression, 30);
  b.writeUInt32LE(rowBytes * Math.abs(height), 34);
  for (let i = pixelsAt; i < b.length; ++i) b[i] = (i * 7) & 0xff;
  return b;
}

const pattern = (size) => Buffer.from(Array.from({ length: size }, (_, i) => (i * 31 + 7) & 0xff));

// Writes the sources into `folder`; each row: its file name (the page
// decides the kind from it, as the dialog program does) and what it is.
export function writeSources(folder, examples) {
  const rows = [];
  const add = (name, what, bytes) => {
    if (bytes !== undefined) writeFileSync(join(folder, name), bytes);
    rows.push({ name, what });
  };
  copyFileSync(join(examples, 'logo.bmp'), join(folder, 'logo.bmp'));
  add('logo.bmp', 'the example logo');
  copyFileSync(join(examples, 'ring.mid'), join(folder, 'ring.mid'));
  add('ring.mid', 'the example melody');
  add('mono.bmp', 'a bitmap of 1 bit, 200 x 200', bitmap({ width: 200, height: 200, bits: 1 }));
  add('sixteen.bmp', 'a bitmap of 4 bits', bitmap({ width: 120, height: 80, bits: 4 }));
  add('colours.bmp', 'a bitmap of 8 bits', bitmap({ width: 90, height: 90, bits: 8 }));
  add('topdown.bmp', 'a top-down bitmap', bitmap({ width: 40, height: -40, bits: 4 }));
  add('wide.bmp', 'a bitmap 201 wide', bitmap({ width: 201, height: 10, bits: 1 }));
  add('high.bmp', 'a bitmap 201 high', bitmap({ width: 10, height: 201, bits: 1 }));
  add('packed.bmp', 'a compressed bitmap', bitmap({ width: 20, height: 20, bits: 8, compression: 1 }));
  add('true.bmp', 'a bitmap of 24 bits', bitmap({ width: 20, height: 20, bits: 24 }));
  add('high-colour.bmp', 'a bitmap of 16 bits', bitmap({ width: 20, height: 20, bits: 16 }));
  add('big.bmp', 'a bitmap of 8 bits, 200 x 200 (too big to fit)', bitmap({ width: 200, height: 200, bits: 8 }));
  add('short.bmp', 'a bitmap cut after 53 bytes', bitmap({ width: 16, height: 16 }).subarray(0, 53));
  add('empty.bmp', 'an empty file as a bitmap', Buffer.alloc(0));
  add('empty.mid', 'an empty file as a melody', Buffer.alloc(0));
  add('ring.MID', 'a melody named .MID (a bitmap to both)', pattern(400));
  add('humid', 'a name ending in the letters mid (a melody)', pattern(100));
  add('largest.mid', 'a melody of 10 240 bytes', pattern(10240));
  add('over.mid', 'a melody of 10 241 bytes', pattern(10241));
  // 100 MB, most of it a hole: the page reads its start only.
  const huge = openSync(join(folder, 'huge.mid'), 'w');
  writeSync(huge, pattern(65536));
  ftruncateSync(huge, 100 * 1024 * 1024);
  closeSync(huge);
  add('huge.mid', 'a melody of 100 MB');
  return rows;
}

// A 4-bit bitmap whose pixel (x, y), counted from the top left, has the
// palette's entry (x + 3 y) % 16, and that palette's colours: what a
// preview must show, known without reading the bitmap.
export function pixelBitmap({ width = 11, height = 5, topDown = false } = {}) {
  const b = bitmap({ width, height: topDown ? -height : height, bits: 4 });
  const palette = Array.from({ length: 16 }, (_, i) => [(i * 16) & 0xff, (255 - i * 13) & 0xff, (i * 97) & 0xff]);
  palette.forEach(([red, green, blue], i) => b.set([blue, green, red, 0], 54 + i * 4));
  const rowBytes = Math.floor((width * 4 + 31) / 32) * 4;
  b.fill(0, 54 + 64);
  const colours = [];
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const index = (x + 3 * y) % 16;
      const row = topDown ? y : height - 1 - y;
      const at = 54 + 64 + row * rowBytes + (x >> 1);
      b[at] |= x % 2 === 0 ? index << 4 : index;
      colours.push(palette[index]);
    }
  }
  return { bytes: b, colours };
}

// A Standard MIDI File of format 1 with two tracks that lasts 2.5 s: a
// quarter note at 60 beats a minute is 1 s; after two of them the tempo
// goes to 120 (0.5 s a quarter), and one more quarter ends the melody.
export function timedMelody() {
  const track = (events) => Buffer.concat([Buffer.from('MTrk', 'latin1'), u32be(events.length), Buffer.from(events)]);
  const u32be = (value) => Buffer.from([value >>> 24, (value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff]);
  const header = Buffer.concat([Buffer.from('MThd', 'latin1'), u32be(6), Buffer.from([0, 1, 0, 2, 0, 96])]);
  const tempos = track([0x00, 0xff, 0x51, 0x03, 0x0f, 0x42, 0x40, 0x81, 0x40, 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20,
    0x00, 0xff, 0x2f, 0x00]);
  const notes = track([0x00, 0x90, 60, 100, 0x81, 0x40, 0x80, 60, 0, 0x00, 0x90, 62, 100, 0x60, 62, 0,
    0x00, 0xff, 0x2f, 0x00]);
  return Buffer.concat([header, tempos, notes]);
}
