// The web pages in headless Chromium, served from 127.0.0.1: the demo draws
// what the native demo draws, a click opens a menu, a dialog answered by keys
// tells its answer, text typed into the examples' fields and text area comes
// back, and the demo's transferred size and time to first frame are reported.
//   node --test tests/web/    (after scripts/web; MOVRALA_WEB_PAGES names another folder)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

import { serve } from '../../web/serve.mjs';
import { Browser, until } from './browser.mjs';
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

test('form: values typed into its fields by keys reach the program on Submit', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}form.html`);
  await page.click(30, 46);  // the Name label: the page takes the keys, Name keeps the focus
  await page.type('Ada');
  await page.key('Tab');
  await page.type('pw');     // the password: only its length is printed
  await page.key('Tab');     // Age, 30, its cursor at the end: two back, then the new value
  await page.key('Backspace');
  await page.key('Backspace');
  await page.type('42');
  await page.click(510, 400, { settle: false });  // Submit: the form prints and ends
  await page.consoleLine(/^movrala: exit 0$/);
  const line = page.console.find((l) => l.startsWith('name='));
  assert.equal(line, 'name=Ada password=2 age=42 height=1.75 country=Norway contact=0 news=1 volume=40 colours=0');
});

// notes' File menu held down to its Save item and let go there; the chooser
// that asks for a name answered by its OK: my.notes in the program's folder.
async function saveNotesByMenu(page) {
  await page.mouse('mouseMoved', 20, 8);
  await page.mouse('mousePressed', 20, 8);
  await page.settle();
  await page.mouse('mouseMoved', 25, 50);
  await page.mouse('mouseMoved', 30, 61);
  await page.settle();
  await page.mouse('mouseReleased', 30, 61);
  await page.settle();
  await page.click(330, 83);
}
const readNotes = (page) => page.evaluate(`FS.readFile('/home/web_user/my.notes', { encoding: 'utf8' })`);

test('notes: text typed into the text area is saved through the File menu opened by the pointer', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}notes.html`);
  await page.click(400, 200);  // the text area
  await page.type('Hello web');
  assert.equal(await page.evaluate('document.title'), '*Untitled - Notes');
  await saveNotesByMenu(page);
  assert.equal(await page.evaluate('document.title'), 'my.notes - Notes');
  assert.equal(await readNotes(page), 'New note\nHello web\n.\n');
});

test('notes with ?follow=1 takes the browser window\'s size and lays itself out again', async () => {
  const page = await browser.newPage();
  await page.open(`${site.url}notes.html?follow=1`);
  await page.send('Emulation.setDeviceMetricsOverride', { width: 500, height: 360, deviceScaleFactor: 1, mobile: false });
  const wanted = await page.evaluate('[innerWidth, innerHeight - document.getElementById("canvas").getBoundingClientRect().top]');
  await until('the canvas to follow the window', async () => {
    const { width, height } = await page.canvas();
    return width === wanted[0] && height === wanted[1];
  });
  await page.settle();
  const { width, rgba } = await page.canvas();
  const rgb = rgbOf(rgba);
  // The text area's scroll bar and frame, darker than the face, near the new right edge.
  let edge = false;
  for (let x = width - 25; x < width - 5; ++x) edge ||= rgb[3 * (150 * width + x)] < 150;
  assert.ok(edge, 'no text area near the new right edge');
  await page.click(300, 150);
  await page.type('Small');
  await saveNotesByMenu(page);
  // Pointer and keys still land where the new layout has its parts.
  assert.equal(await readNotes(page), 'New note\nSmall\n.\n');
});
