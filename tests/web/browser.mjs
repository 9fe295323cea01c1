// Headless Chromium driven through its DevTools protocol over a pipe (no
// port is opened), and what the web tests need of a page: its console, its
// canvas, real mouse and key input, and a wait until the program has caught
// up with that input.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const CHROMIUM = process.env.MOVRALA_CHROMIUM || '/usr/bin/chromium';

export class Browser {
  static async launch() {
    const profile = mkdtempSync(join(tmpdir(), 'movrala-web-'));
    const child = spawn(CHROMIUM, [
      '--headless=new', '--no-sandbox', '--disable-gpu', '--remote-debugging-pipe',
      `--user-data-dir=${profile}`, '--no-first-run', '--no-default-browser-check',
      // The pump sleeps on timers: a page taken for hidden must not slow them.
      '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows', '--window-size=1280,1000', 'about:blank',
    ], { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });  // its own group, ended whole
    const browser = new Browser(child, profile);
    child.stderr.on('data', (d) => { browser.stderr += d; });
    return browser;
  }

  constructor(child, profile) {
    this.child = child;
    this.profile = profile;
    this.stderr = '';
    this.nextId = 1;
    this.waiting = new Map();
    this.listeners = new Set();
    let pending = Buffer.alloc(0);
    child.stdio[4].on('data', (chunk) => {
      pending = Buffer.concat([pending, chunk]);
      for (let end; (end = pending.indexOf(0)) >= 0; pending = pending.subarray(end + 1)) {
        const message = JSON.parse(pending.subarray(0, end).toString('utf8'));
        if (message.id && this.waiting.has(message.id)) {
          const { resolve, reject } = this.waiting.get(message.id);
          this.waiting.delete(message.id);
          if (message.error) reject(new Error(`${message.error.message} (${message.error.code})`));
          else resolve(message.result);
        } else if (message.method) {
          for (const listener of this.listeners) listener(message);
        }
      }
    });
    child.on('exit', () => {
      for (const { reject } of this.waiting.values()) reject(new Error(`chromium ended: ${this.stderr.slice(-2000)}`));
      this.waiting.clear();
    });
  }

  send(method, params = {}, sessionId = undefined) {
    const id = this.nextId++;
    const message = JSON.stringify({ id, method, params, ...(sessionId ? { sessionId } : {}) });
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject });
      this.child.stdio[3].write(message + '\0');
    });
  }

  // A new tab, attached, with the events the tests read switched on.
  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this, sessionId, targetId);
    for (const domain of ['Runtime', 'Page', 'Network']) await page.send(`${domain}.enable`);
    return page;
  }

  async close() {
    const ended = this.child.exitCode !== null || this.child.signalCode !== null
      ? Promise.resolve() : new Promise((r) => this.child.once('exit', r));
    this.send('Browser.close').catch(() => {});
    await Promise.race([ended, sleep(3000)]);
    try {
      process.kill(-this.child.pid, 'SIGKILL');  // helpers still running
    } catch {
      // all gone
    }
    await ended;
    await sleep(100);
    rmSync(this.profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls until check() gives a truthy value; that value, or an error naming
// what was awaited.
export async function until(what, check, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(25);
  }
}

export class Page {
  constructor(browser, sessionId, targetId) {
    this.browser = browser;
    this.sessionId = sessionId;
    this.targetId = targetId;
    this.console = [];     // every console line, in order
    this.transferred = 0;  // bytes on the wire for the page's loads
    browser.listeners.add((m) => {
      if (m.sessionId !== sessionId) return;
      if (m.method === 'Runtime.consoleAPICalled')
        this.console.push(m.params.args.map((a) => a.value ?? a.description ?? '').join(' '));
      if (m.method === 'Runtime.exceptionThrown')
        this.console.push(`exception: ${m.params.exceptionDetails.exception?.description ?? m.params.exceptionDetails.text}`);
      if (m.method === 'Network.loadingFinished') this.transferred += m.params.encodedDataLength;
    });
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }

  async evaluate(expression) {
    const { result, exceptionDetails } = await this.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  }

  // Loads the page and waits for its first frame on the canvas.
  async open(url) {
    this.console.length = 0;
    this.transferred = 0;
    await this.send('Page.navigate', { url });
    const line = await this.consoleLine(/^movrala: first frame after (\d+) ms$/, 30000);
    this.firstFrameMs = Number(line.match(/(\d+) ms/)[1]);
    this.origin = await this.evaluate(
      '(() => { const r = document.getElementById("canvas").getBoundingClientRect(); return [r.left, r.top]; })()');
    await this.settle();
  }

  // The first console line matching pattern (waiting for it).
  consoleLine(pattern, timeoutMs = 20000) {
    return until(`a console line ${pattern} (got: ${JSON.stringify(this.console.slice(-8))})`,
      () => this.console.find((l) => pattern.test(l)), timeoutMs);
  }

  // Until the program sleeps in its pump with no input left to take, seen
  // twice in a row so a redraw under way is over.
  async settle() {
    let calm = 0;
    await until('the program to wait for input', async () => {
      const idle = await this.evaluate('!!(Module.movralaIdle && Module.movralaPending && Module.movralaPending() === 0)');
      calm = idle ? calm + 1 : 0;
      return calm >= 3;
    });
  }

  // The canvas's pixels: { width, height, rgba }.
  async canvas() {
    const [width, height, base64] = await this.evaluate(`(() => {
      const c = document.getElementById('canvas');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let s = '';
      for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      return [c.width, c.height, btoa(s)];
    })()`);
    return { width, height, rgba: Buffer.from(base64, 'base64') };
  }

  // Mouse input at canvas coordinates.
  async mouse(type, x, y, button = 'left') {
    await this.send('Input.dispatchMouseEvent', {
      type, x: this.origin[0] + x, y: this.origin[1] + y, button: type === 'mouseMoved' ? 'none' : button,
      buttons: type === 'mousePressed' ? 1 : 0, clickCount: type === 'mouseMoved' ? 0 : 1,
    });
  }
  // A click; `settle` false when the program is to end on it.
  async click(x, y, { settle = true } = {}) {
    await this.mouse('mouseMoved', x, y);
    await this.mouse('mousePressed', x, y);
    await this.settle();
    await this.mouse('mouseReleased', x, y);
    if (settle) await this.settle();
  }

  // One notch of the wheel at canvas coordinates; down is toward the user.
  async wheel(x, y, down = true) {
    await this.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: this.origin[0] + x, y: this.origin[1] + y, deltaX: 0, deltaY: down ? 100 : -100 });
    await this.settle();
  }

  // Two clicks a little apart, as a hand makes them: the program sees each
  // in a pass of its own.
  async doubleClick(x, y) {
    await this.mouse('mouseMoved', x, y);
    for (const clickCount of [1, 2]) {
      await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', x: this.origin[0] + x, y: this.origin[1] + y, button: 'left', buttons: 1, clickCount });
      await sleep(30);
      await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', x: this.origin[0] + x, y: this.origin[1] + y, button: 'left', buttons: 0, clickCount });
      await sleep(60);
    }
    await this.settle();
  }

  // One key as a keyboard gives it: a named key or one character.
  async key(name) {
    const named = { Enter: [13, '\r'], Escape: [27, ''], Tab: [9, ''], Backspace: [8, ''], Home: [36, ''], End: [35, ''], ArrowLeft: [37, ''] };
    let code, text, key = name;
    if (named[name]) [code, text] = named[name];
    else {
      text = name;
      const c = name.toUpperCase().charCodeAt(0);
      code = (c >= 65 && c <= 90) || (c >= 48 && c <= 57) || c === 32 ? c : 0;
    }
    await this.send('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', key, text, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code });
  }
  async type(text) {
    for (const ch of text) await this.key(ch);
    await this.settle();
  }
}
