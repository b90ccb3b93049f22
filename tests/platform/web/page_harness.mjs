// The page in Debian's chromium, headless, driven by puppeteer-core (never a browser of its
// own): a static server of the built site on 127.0.0.1, the browser, and typing. Shared by the
// browser test and the idle measurement (bench/web_idle.mjs).
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function findChromium() {
  if (process.env.KALVERO_CHROMIUM) return process.env.KALVERO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    const candidate = path.join(dir || '.', 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (or set KALVERO_CHROMIUM)');
}

// A static server of the site on a free port of 127.0.0.1.
export async function serve(siteDir) {
  const dir = path.resolve(siteDir);
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                  '.png': 'image/png' };
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(dir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(dir + path.sep)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return server;
}


// Debian's chromium with the flags that keep it off the network; a fresh profile, removed
// by close(). --no-sandbox only for root, whom chromium refuses otherwise.
export async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvero-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    userDataDir: profile,
    args: ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           // A container's /dev/shm can be too small for the renderer's shared memory.
           '--disable-dev-shm-usage',
           ...(process.getuid?.() === 0 ? ['--no-sandbox'] : [])],
  });
  const close = async () => {
    await browser.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

// The keys of the README's worked example, as a key script (the headless front end's words):
// the start, then the L network that brings it to the chart centre.
export const EXAMPLE_START = 'E <Idle> x 50 <Enter> 14.2 <Enter> <Idle>';
export const WORKED_EXAMPLE = `${EXAMPLE_START} I I 10 <Enter> X 20 <Enter> <F8> <Idle> ` +
  'C 280.2 <Enter> S <F8> <Idle> L .2802 <Enter> P <F6> <Idle> <F6> <Idle> <Idle>';

const KEY_NAMES = { Enter: 'Enter', Esc: 'Escape', Tab: 'Tab', Backspace: 'Backspace',
                    Space: ' ', Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft',
                    Right: 'ArrowRight' };

// Types a key script as the browser's key events, one token after another, each once the
// program has done with the one before (as the headless front end takes one key a poll).
export async function typeKeys(page, script) {
  for (const token of script.split(/\s+/).filter(Boolean)) {
    await page.evaluate(() => window.kalvero.idle());
    let m;
    if (token === '<Idle>') continue;
    if ((m = /^<F(\d+)>$/.exec(token))) {
      await page.keyboard.press(`F${m[1]}`);
    } else if ((m = /^<(Ctrl|Alt)-([A-Z])>$/.exec(token))) {
      // <Alt-T>: the page's alternative for a ctrl key the browser keeps.
      const modifier = m[1] === 'Ctrl' ? 'Control' : 'Alt';
      await page.keyboard.down(modifier);
      await page.keyboard.press(`Key${m[2]}`);
      await page.keyboard.up(modifier);
    } else if ((m = /^<(\w+)>$/.exec(token))) {
      if (!KEY_NAMES[m[1]]) throw new Error(`no browser key for ${token}`);
      await page.keyboard.press(KEY_NAMES[m[1]]);
    } else {
      for (const ch of token) await page.keyboard.press(ch);
    }
  }
  await page.evaluate(() => window.kalvero.idle());
}

export async function open(page, url) {
  const started = Date.now();
  await page.goto(url);
  await page.evaluate(() => window.kalvero.ready);
  const ms = Date.now() - started;
  console.log(`page loaded and drew its first screen in ${ms} ms`);
  await page.focus('#canvas');
}

