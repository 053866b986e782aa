// SPDX-License-Identifier: MIT
// The destination's name: one a browser saves as it stands, on every
// system, or a refusal that says why. Browsers rewrite the characters that
// Windows refuses in a name (a:b.pdb becomes a_b.pdb), drop trailing dots
// and blanks (name. becomes name) and give up on names longer than a file
// system takes (255 bytes of UTF-8 on Linux); the Windows file dialog of
// kabo-en refuses the same.
const NAME_LIMIT = 255;
const DEVICE_NAMES = /^(con|prn|aux|nul|com[0-9]|lpt[0-9])(\..*)?$/i;

// Why `name` cannot be the destination's name; '' where it can.
function destinationNameProblem(name) {
  if (/[<>:"/\\|?*\u0000-\u001f\u007f]/.test(name)) {
    return 'A file name cannot hold < > : " / \\ | ? * or control characters; "' + name + '" is no file name.';
  }
  if (/^[. ]|[. ]$/.test(name)) {
    return 'A file name cannot begin or end with a dot or a blank; "' + name + '" is no file name.';
  }
  const bytes = new TextEncoder().encode(name).length;
  if (bytes > NAME_LIMIT) {
    return 'A file name can be at most ' + NAME_LIMIT + ' bytes long; this one has ' + bytes + '.';
  }
  if (DEVICE_NAMES.test(name)) {
    return '"' + name + '" is the name of a device on Windows; choose another file name.';
  }
  return '';
}
