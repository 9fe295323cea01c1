// The web pages in headless Chromium, served from 127.0.0.1: the demo draws
// what the native demo draws, a click opens a menu, a dialog answered by keys
// tells its answer, text typed into hello's and hello_parts' fields comes back, and the demo's
// transferred size and time to first frame are reported.
//   node --test tests/web/    (after scripts/web; MOVRALA_WEB_PAGES names another folder)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';
import { Browser } from './browser.mjs';
import { firstDifference, readPng, rgbOf, writePng } from './png.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const pages = process.env.MOVRALA_WEB_PAGES || join(root, 'build-web', 'pages');
const shots = join(dirname(pages), 'screenshots');
// The demo's bytes on the wire (gzip): about 450 KiB now (wasm 300, font and
// samples 110, JS 40). The budget leaves room for the font moving into the
// code, and fails a debug build or a file packed twice.
const DEMO_TRANSFER_BUDGET = 600 * 1024;

let site, browser;
before(async () => {
  site = await serve(pages);
  browser = await Browser.launch();
  mkdirSync(shots, { recursive: true });
});
after(async () => {
  await browser?.close();
  site?.server.close();
});

// The canvas against a reference picture; the canvas is kept beside the
// build for a look when they differ.
async function expectReference(page, name) {
  const { width, height, rgba } = await page.canvas();
  const got = rgbOf(rgba);
  writePng(join(shots, `${name}.png`), width, height, got);
  const want = readPng(join(root, 'tests', 'golden', `${name.replace(/^web-/, '')}.png`));
  assert.deepEqual([width, height], [want.width, want.height], 'canvas size');
  const diff = firstDifference(width, got, want.rgb);
  assert.equal(diff, null, `${name}: first differing pixel ${JSON.stringify(diff)}; the canvas is in ${shots}`);
}

// The native tests' places, in the demo's pixels.
const MENUBAR_Y = 10, FILE_TITLE_X = 335, OPEN_ROW = 35, DIALOGS_TITLE_X = 215, QUERY_ROW = 35;

test('the demo at 32 and 16 bits draws the native reference pictures; size and first frame reported', async (t) => {
  const page = await browser.newPage();
  await page.open(`${site.url}demo.html`);
  const transferred = page.transferred;
  t.diagnostic(`demo page: ${(transferred / 1024).toFixed(0)} KiB transferred (gzip), first frame after ${page.firstFrameMs} ms`);
  writeFileSync(join(shots, 'demo-metrics.txt'), `transferred ${transferred}\nfirst-frame-ms ${page.firstFrameMs}\n`);
  assert.ok(transferred < DEMO_TRANSFER_BUDGET, `the demo page costs ${transferred} bytes on the wire`);
  // 32 bits has the channels of the 24-bit visual: one picture for both.
  await expectReference(page, 'web-demo-1024x768x24');
  await page.open(`${site.url}demo.html?depth=16`);
  await expectReference(page, 'web-demo-1024x768x16');
});

test('a press on a menu title opens its menu; letting go on the title closes it', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}demo.html`);
  const before = rgbOf((await page.canvas()).rgba);
  await page.mouse('mouseMoved', FILE_TITLE_X, MENUBAR_Y);
  await page.mouse('mousePressed', FILE_TITLE_X, MENUBAR_Y);
  await page.settle();
  const open = rgbOf((await page.canvas()).rgba);
  // The menu hangs below its title: rows 30..80 change there and nowhere else.
  const rows = (rgb) => rgb.subarray(3 * 1024 * 30, 3 * 1024 * 80);
  const first = firstDifference(1024, rows(open), rows(before));
  assert.ok(first, 'nothing was drawn below the File title');
  assert.ok(first.x >= FILE_TITLE_X - 60 && first.x < FILE_TITLE_X + 200, `the first change is at x ${first.x}, not under the title`);
  await page.mouse('mouseReleased', FILE_TITLE_X, MENUBAR_Y);
  await page.settle();
  assert.equal(firstDifference(1024, rgbOf((await page.canvas()).rgba), before), null, 'the desktop is not whole again');
  assert.ok(!page.console.some((l) => l.startsWith('menu:')), 'letting go on the title chose an item');
});

test('the wheel steps a number field', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}demo.html`);
  await page.click(654, 440);  // the Form's Age field, 36: the line editor runs
  await page.wheel(654, 440, false);  // one notch away from the user: up by one
  await page.key('Enter');
  const line = await page.consoleLine(/^Form.Age: /);
  assert.equal(line, 'Form.Age: 37');
});

test('a dialog chosen from a menu and answered by keys tells its answer', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}demo.html`);
  // The Dialogs menu held down to its Query item and let go there.
  await page.mouse('mouseMoved', DIALOGS_TITLE_X, MENUBAR_Y);
  await page.mouse('mousePressed', DIALOGS_TITLE_X, MENUBAR_Y);
  await page.settle();
  await page.mouse('mouseMoved', DIALOGS_TITLE_X + 10, QUERY_ROW - 5);
  await page.mouse('mouseMoved', DIALOGS_TITLE_X + 15, QUERY_ROW);
  await page.settle();
  await page.mouse('mouseReleased', DIALOGS_TITLE_X + 15, QUERY_ROW);
  await page.settle();
  await page.consoleLine(/^menu: Dialogs \/ /);
  await page.key('n');  // No: not the first button, so the key chose it
  const answer = await page.consoleLine(/^QUERY: /);
  assert.equal(answer, 'QUERY: false');
});

test('hello_parts: typed text reaches the field and OK prints it', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}hello_parts.html`);
  await page.click(234, 134);  // the field: the line editor starts with all selected
  await page.type('Web 26');
  // Keys without a character come as SDL 1.2 numbers them: Home, then a digit in front.
  await page.key('Home');
  await page.type('1');
  await page.key('Enter');
  await page.settle();
  await page.click(334, 174, { settle: false });  // OK: hello ends
  await page.consoleLine(/^movrala: exit 0$/);
  assert.ok(page.console.includes('1Web 26'), `console: ${JSON.stringify(page.console)}`);
});

test('hello on the application layer: its focused field takes the text and Enter prints it', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}hello.html`);
  await page.click(300, 12);  // the label: the page takes the keys, the field keeps the focus
  await page.type(' Web');
  await page.key('Enter');  // hello ends
  await page.consoleLine(/^movrala: exit 0$/);
  assert.ok(page.console.includes('Hello Web'), `console: ${JSON.stringify(page.console)}`);
});

test('the File menu opens a file of the page\'s in-memory sample tree', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}demo.html`);
  await page.mouse('mouseMoved', FILE_TITLE_X, MENUBAR_Y);
  await page.mouse('mousePressed', FILE_TITLE_X, MENUBAR_Y);
  await page.settle();
  await page.mouse('mouseMoved', FILE_TITLE_X + 10, OPEN_ROW - 5);
  await page.mouse('mouseMoved', FILE_TITLE_X + 15, OPEN_ROW);
  await page.settle();
  await page.mouse('mouseReleased', FILE_TITLE_X + 15, OPEN_ROW);
  await page.settle();
  // The chooser lists the program's folder: "..", the three sample folders,
  // the font and README.md; a double click on a folder goes in.
  await page.doubleClick(110, 137);  // Documents
  await page.doubleClick(110, 137);  // its first file, about-these-files.txt
  const opened = await page.consoleLine(/^open: /);
  assert.equal(opened, 'open: /home/web_user/Documents/about-these-files.txt');
});
