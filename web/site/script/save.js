// SPDX-License-Identifier: MIT
// Saving the database so that a failure never costs a file the user had.
// Where the browser lets the page write into a folder the user picked
// (Chromium's showDirectoryPicker), the file is written through a swap file
// that takes the name only once it is whole (close) and is thrown away on
// any failure (abort): the old file stays as it was. The page asks before
// it replaces a file. Save As (showSaveFilePicker) is not used: it empties
// an existing file as soon as it is picked, before the page can write.
// Elsewhere the database is offered as a download, which never replaces a
// file: the browser saves it under its own name where one exists.

const canPickFolder = () => typeof window.showDirectoryPicker === 'function';

// The folder picked for saving, kept for the page's life; null for none.
let saveFolder = null;

async function pickFolder() {
  try {
    saveFolder = await window.showDirectoryPicker({ id: 'kabo-destination', mode: 'readwrite' });
    return true;
  } catch (e) {
    if (e.name === 'AbortError') return false;
    throw e;
  }
}

// Whether `folder` holds an entry `name`: 'file', 'folder' or ''.
async function entryKind(folder, name) {
  try {
    await folder.getFileHandle(name);
    return 'file';
  } catch (e) {
    if (e.name === 'NotFoundError') return '';
    if (e.name === 'TypeMismatchError') return 'folder';
    throw e;
  }
}

// A save's outcome: { how: 'saved', folder } | { how: 'kept' } (the user
// kept the existing file) | { how: 'cancelled' } (no folder picked) |
// { how: 'failed', existed } | { how: 'offered', link }.
async function saveIntoFolder(database, name, confirmReplace) {
  if (saveFolder === null && !(await pickFolder())) return { how: 'cancelled' };
  const folder = saveFolder;
  if ((await folder.requestPermission({ mode: 'readwrite' })) !== 'granted') return { how: 'cancelled' };
  const existing = await entryKind(folder, name);
  if (existing === 'folder') return { how: 'failed', existed: true };
  if (existing === 'file' && !confirmReplace(name, folder.name)) return { how: 'kept' };
  let handle, writable;
  try {
    handle = await folder.getFileHandle(name, { create: true });
    writable = await handle.createWritable();
    await writable.write(new Blob([database]));
    await writable.close();
    return { how: 'saved', folder: folder.name };
  } catch (e) {
    if (writable !== undefined) await writable.abort().catch(() => {});
    // The empty file that getFileHandle made for a new name goes again.
    if (existing === '' && handle !== undefined) await folder.removeEntry(name).catch(() => {});
    return { how: 'failed', existed: existing === 'file' };
  }
}

let offeredUrl = null;

function forgetOffer() {
  if (offeredUrl !== null) URL.revokeObjectURL(offeredUrl);
  offeredUrl = null;
}

function offerDownload(database, name) {
  forgetOffer();
  offeredUrl = URL.createObjectURL(new Blob([database], { type: 'application/vnd.palm' }));
  const link = document.createElement('a');
  link.href = offeredUrl;
  link.download = name;
  link.textContent = 'Download ' + name + ' again';
  link.click();
  return { how: 'offered', link };
}

async function saveDatabase(database, name, confirmReplace) {
  return canPickFolder() ? saveIntoFolder(database, name, confirmReplace) : offerDownload(database, name);
}
