// The page in a real browser: Debian's chromium, headless, driven by puppeteer-core, on the
// built site served from 127.0.0.1. Typed as key events, the README's worked example lands at
// the chart centre and the canvas shows exactly the headless front end's screen for the same
// keys; a network saved with ctrl-S is still there after a reload and loads back with ctrl-R;
// a Touchstone file chosen from the disk is taken with alt-T, a dropped network file loads,
// and F12's picture, a printout and alt-W's sweep export come as downloads equal to the
// screen and to what the headless front end prints and writes for the same keys.
//
// node browser_test.mjs SITE_DIR KALVERO_BINARY
// The browser is chromium on PATH, or KALVERO_CHROMIUM.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { EXAMPLE_START as START, WORKED_EXAMPLE as EXAMPLE, launch, open, serve, typeKeys }
  from './page_harness.mjs';

const [site, binaryArg] = process.argv.slice(2);
const binary = binaryArg && path.resolve(binaryArg);
if (!site || !binaryArg) {
  console.error('usage: node browser_test.mjs SITE_DIR KALVERO_BINARY');
  process.exit(2);
}

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// The RGB pixels of an 8-bit RGB or RGBA PNG without interlace.
function decodePng(bytes) {
  let at = 8, width = 0, height = 0, channels = 0;
  const idat = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const data = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('not an 8-bit, plain PNG');
      channels = { 2: 3, 6: 4 }[data[9]];
      if (!channels) throw new Error('not an RGB PNG');
    } else if (type === 'IDAT') {
      idat.push(data);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * channels);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y > 0 ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = v & 255;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let p = 0; p < width * height; p++) out.copy(rgb, p * 3, p * channels, p * channels + 3);
  return { width, height, rgb };
}

// The headless front end run with `args` in an empty directory; `read(dir)` takes what it
// wrote there.
function headless(args, read) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvero-headless-'));
  try {
    execFileSync(binary, ['--headless', ...args], { cwd: dir, stdio: ['ignore', 'ignore', 'inherit'] });
    return read(dir);
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The headless front end's screen after `script`.
function headlessScreen(script) {
  return headless(['--keys-text', script, '--screenshot', 'screen.png'],
                  (dir) => decodePng(fs.readFileSync(path.join(dir, 'screen.png'))));
}

// The files the headless front end writes into its current directory after `script`, by name.
function headlessWrites(script) {
  return headless(['--keys-text', script, '--printer', 'out.prn'], (dir) =>
    Object.fromEntries(fs.readdirSync(dir).map((n) => [n, fs.readFileSync(path.join(dir, n))])));
}

async function canvasRgb(page) {
  const b64 = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
    return btoa(s);
  });
  return Buffer.from(b64, 'base64');
}

// KALVERO_BROWSER_SHOTS=DIR keeps a picture of the page at each step, to look at.
async function shot(page, name) {
  const dir = process.env.KALVERO_BROWSER_SHOTS;
  if (dir) await page.screenshot({ path: path.join(dir, `${name}.png`) });
}

// Waits up to 5 s for every one of `files` to be downloaded.
async function downloaded(...files) {
  for (let i = 0; i < 100 && !files.every((f) => fs.existsSync(f)); i++)
    await new Promise((r) => setTimeout(r, 50));
}

function endGamma(state) {
  return Math.hypot(state.end_gamma[0], state.end_gamma[1]);
}

const server = await serve(site);
const url = `http://127.0.0.1:${server.address().port}/`;
const { browser, close } = await launch();
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 800 });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));

  // The worked example, typed.
  await open(page, url);
  await typeKeys(page, EXAMPLE);
  await shot(page, 'worked-example');
  const state = await page.evaluate(() => window.kalvero.state());
  check(state.element_count === 2 && endGamma(state) < 0.001,
        `the network end is at the chart centre (|Gamma| = ${endGamma(state).toExponential(3)})`);
  const want = headlessScreen(EXAMPLE);
  const got = await canvasRgb(page);
  let differing = 0, first = -1;
  for (let p = 0; p < want.width * want.height; p++) {
    if (got[p * 3] !== want.rgb[p * 3] || got[p * 3 + 1] !== want.rgb[p * 3 + 1] ||
        got[p * 3 + 2] !== want.rgb[p * 3 + 2]) {
      if (first < 0) first = p;
      differing++;
    }
  }
  check(got.length === want.rgb.length && differing === 0,
        `the canvas equals the headless screen (${differing} pixels differ` +
        (first >= 0 ? `, the first at x ${first % want.width}, y ${Math.floor(first / want.width)}` : '') + ')');

  // Saved, the page reloaded, loaded back.
  await typeKeys(page, '<Ctrl-S> 1 <Enter> <Idle>');
  await page.evaluate(() => window.kalvero.stored());
  await page.reload();
  await page.evaluate(() => window.kalvero.ready);
  await page.focus('#canvas');
  const saved = await page.evaluate(() => {
    try { return FS.stat('1.kvz').size; } catch (e) { return -1; }
  });
  check(saved > 0, `1.kvz is in the storage after the reload (${saved} bytes)`);
  await typeKeys(page, `${START} <Ctrl-R> 1 <Enter> <Idle> <F6> <Idle> <F6> <Idle> <Idle>`);
  await shot(page, 'loaded-back');
  const loaded = await page.evaluate(() => window.kalvero.state());
  check(loaded.element_count === 2 &&
        JSON.stringify(loaded.elements) === JSON.stringify(state.elements) &&
        endGamma(loaded) < 0.001,
        `ctrl-R loads the saved network back (elements ${loaded.element_count}, ` +
        `|Gamma| = ${endGamma(loaded).toExponential(3)})`);
  // A Touchstone file chosen from the disk, taken with alt-T; F12's picture downloaded.
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'kalvero-files-'));
  try {
    fs.writeFileSync(path.join(work, 'load.s1p'), '# MHz S RI R 50\n14.0 0.2 0.1\n14.4 0.2 0.1\n');
    const downloads = path.join(work, 'downloads');
    fs.mkdirSync(downloads);
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const input = await page.$('#choose');
    await input.uploadFile(path.join(work, 'load.s1p'));
    await page.waitForFunction(() => FS.readdir('.').includes('load.s1p'));
    await page.focus('#canvas');
    await typeKeys(page, '<Alt-T> load.s1p <Enter> <Idle>');
    const measured = await page.evaluate(() => window.kalvero.state());
    const start = measured.nodes[0];
    check(measured.start_file === 'load.s1p' && Math.abs(start.gamma_re - 0.2) < 1e-9 &&
          Math.abs(start.gamma_im - 0.1) < 1e-9,
          `alt-T takes the start from the chosen file (start_file ${measured.start_file}, ` +
          `Gamma ${start.gamma_re} ${start.gamma_im})`);
    // A network file dropped on the page (the one saved above, under another number), loaded
    // by its number.
    const network = await page.evaluate(() => Array.from(FS.readFile('1.kvz')));
    await page.evaluate((bytes) => {
      const data = new DataTransfer();
      data.items.add(new File([new Uint8Array(bytes)], '5.kvz'));
      document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true }));
    }, network);
    await page.waitForFunction(() => FS.readdir('.').includes('5.kvz'));
    await page.focus('#canvas');
    await typeKeys(page, '<Ctrl-R> 5 <Enter> <Idle> <F6> <Idle> <F6> <Idle> <Idle>');
    const dropped = await page.evaluate(() => window.kalvero.state());
    check(JSON.stringify(dropped.elements) === JSON.stringify(state.elements) && endGamma(dropped) < 0.001,
          `a network file dropped on the page loads with ctrl-R (|Gamma| = ${endGamma(dropped).toExponential(3)})`);

    // The picture is the screen at the press; the message that names it comes after.
    const screen = await canvasRgb(page);
    await typeKeys(page, '<F12> <Idle>');
    const picture = path.join(downloads, 'kalvero-001.png');
    await downloaded(picture);
    const png = fs.existsSync(picture) ? decodePng(fs.readFileSync(picture)) : null;
    check(png !== null && png.width === 640 && png.height === 350 && png.rgb.equals(screen),
          `F12 downloads kalvero-001.png, the screen as the canvas shows it (${fs.readdirSync(downloads).join(' ')})`);

    // A printout of a new network downloaded: the printer's bytes as the headless front end
    // prints them for the same keys.
    const PRINT = `${START} W <Idle> E <Idle>`;
    await page.reload();
    await page.evaluate(() => window.kalvero.ready);
    await page.focus('#canvas');
    await typeKeys(page, PRINT);
    const printout = path.join(downloads, 'kalvero-001.prn');
    await downloaded(printout);
    const printed = fs.existsSync(printout) ? fs.readFileSync(printout) : Buffer.alloc(0);
    const wanted = headlessWrites(PRINT)['out.prn'];
    check(printed.length > 0 && printed.equals(wanted),
          `W E downloads the printout kalvero-001.prn (${printed.length} bytes, headless ${wanted.length})`);

    // A sweep's export with alt-W, in place of the ctrl-W the browser keeps: the files the
    // headless front end writes with ctrl-W after the same keys.
    const SWEEP = '! 13 <Enter> 15 <Enter> .5 <Enter> <Idle>';
    await typeKeys(page, `${SWEEP} <Alt-W> <Idle>`);
    const exported = ['kalvero-001.csv', 'kalvero-001.s1p'].map((n) => path.join(downloads, n));
    await downloaded(...exported);
    const headlessFiles = headlessWrites(`${PRINT} ${SWEEP} <Idle:100> <Ctrl-W> <Idle>`);
    check(exported.every((f) => fs.existsSync(f) &&
                                fs.readFileSync(f).equals(headlessFiles[path.basename(f)] || Buffer.alloc(1))),
          `alt-W downloads the sweep's kalvero-001.csv and kalvero-001.s1p as ctrl-W writes them`);
  } finally {
    fs.rmSync(work, { recursive: true, force: true });
  }

  // "q" "y" ends the program; the page says so and keeps the files.
  await typeKeys(page, 'q y');
  const end = await page.evaluate(() => [document.getElementById('notice').textContent,
                                         window.kalvero.state(), FS.readdir('.')]);
  check(/has ended/.test(end[0]) && end[1] === null && end[2].includes('1.kvz'),
        `after q y the page says "${end[0]}"`);

  check(errors.length === 0, `no errors in the page${errors.length ? ': ' + errors.join('; ') : ''}`);
} finally {
  await close();
  server.close();
}
process.exit(failures ? 1 : 0);
