// SPDX-License-Identifier: MIT
'use strict';
// The empty module: the magic number and the version, nothing else.
WebAssembly.instantiate(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]), {}).then(() => {
  performance.mark('kabo-ready');
  document.documentElement.dataset.ready = 'true';
});
