// SPDX-License-Identifier: MIT
// The browsers Debian has, as the page's tests, its bench and its
// screenshots start them: found on the PATH, headless, through their own
// protocols (CDP for Chromium, WebDriver BiDi for Firefox).
import { spawnSync } from 'node:child_process';

const executables = { chromium: 'chromium', firefox: 'firefox-esr' };

// The path of the browser NAME (chromium or firefox), '' where it is missing;
// its Debian package has the executable's name.
export function browserPath(name) {
  return spawnSync('sh', ['-c', `command -v ${executables[name]}`], { encoding: 'utf8' }).stdout.trim();
}
export const browserPackage = (name) => executables[name];

// Starts NAME through PUPPETEER, with the further launch OPTIONS.
export function launchBrowser(puppeteer, name, options = {}) {
  return puppeteer.launch({
    browser: name === 'firefox' ? 'firefox' : 'chrome',
    executablePath: browserPath(name),
    headless: true,
    // Root may not use Chromium's sandbox; everyone else does.
    args: name === 'chromium' && process.getuid() === 0 ? ['--no-sandbox'] : [],
    // In a UTF-8 locale, as a desktop session has, whatever the caller's:
    // without one Chromium saves a download whose name is not ASCII as
    // "download".
    env: { ...process.env, LC_ALL: 'C.UTF-8' },
    ...options,
  });
}
