'use strict';
// Starts the game in the page: fetches the program and its data behind a loading bar, mounts
// the saved-progress folder from IndexedDB, passes the page's arguments to the game, and
// stores the saved files back after every frame that wrote them.
//
// Page arguments (the query string):
//   args=--autoplay+--seed+7   command-line arguments of the game (repeatable)
//   input=60%20press%0A90%20release   an --input script, one event per line
//   renderer=software           draws with SDL's software renderer instead of WebGL
//   capture=120                 keeps a PNG of the canvas after that frame (repeatable) in
//                               window.parbounce.captures[120], as a data: URL
(function () {
  const DATA_DIR = '/data';  // the game's data folder, kept in IndexedDB
  const INPUT_FILE = '/tmp/input.txt';
  const LOG_LINES = 4000;
  const captureFrames = new Set(new URLSearchParams(location.search).getAll('capture').map(Number));

  const params = new URLSearchParams(location.search);
  const loading = document.getElementById('loading');
  const fill = document.getElementById('fill');
  const message = document.getElementById('message');
  const canvas = document.getElementById('canvas');

  // What a test (or a curious player) reads: window.parbounce.
  const state = window.parbounce = {
    status: 'loading',  // loading, starting, running, exited, failed
    exitStatus: null,
    frames: 0,
    captures: {},
    syncs: 0,
    log: [],
    saved: () => !dirty && !syncing,
  };
  let dirty = false;
  let syncing = false;

  function note(line) {
    state.log.push(line);
    if (state.log.length > LOG_LINES) state.log.splice(0, state.log.length - LOG_LINES);
    console.log(line);
  }

  function fail(text) {
    state.status = 'failed';
    loading.classList.remove('gone');
    loading.classList.add('failed');
    message.textContent = text;
  }

  function gameArguments() {
    const args = [];
    for (const a of params.getAll('args')) args.push(...a.split(/\s+/).filter(Boolean));
    if (params.has('input')) args.push('--input', INPUT_FILE);
    if (!args.includes('--data-dir')) args.unshift('--data-dir', DATA_DIR);
    return args;
  }

  // Asks for `url`; its length is known once the answer's headers are in.
  async function request(url, progress) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(`${url}: ${response.status} ${response.statusText}`);
    progress.total = Number(response.headers.get('Content-Length')) || 0;
    return response;
  }

  // Reads an answer's body whole, reporting bytes as they arrive.
  async function readBytes(response, progress) {
    if (!response.body) {
      const whole = await response.arrayBuffer();
      progress.got = progress.total = whole.byteLength;
      showProgress();
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      progress.got += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(progress.got);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    return bytes.buffer;
  }

  const downloads = [{ got: 0, total: 0 }, { got: 0, total: 0 }];
  let shownShare = 0;
  function showProgress() {
    const got = downloads.reduce((s, d) => s + d.got, 0);
    const total = downloads.reduce((s, d) => s + d.total, 0);
    // Never back: an answer without a length, or a body longer than announced, adds to the total.
    shownShare = Math.max(shownShare, total > 0 ? Math.min(1, got / total) : 0);
    fill.style.width = (shownShare * 100).toFixed(1) + '%';
    message.textContent = `Loading… ${(got / 1048576).toFixed(1)} MB` +
                          (total > 0 ? ` of ${(total / 1048576).toFixed(1)} MB` : '');
  }

  // Marks the saved files changed whenever the game writes, renames or removes one of them.
  function watchWrites(FS) {
    const inData = p => typeof p === 'string' && (p === DATA_DIR || p.startsWith(DATA_DIR + '/'));
    const watch = (name, pathOf) => {
      const original = FS[name];
      FS[name] = function () {
        const result = original.apply(this, arguments);
        if (pathOf.apply(null, arguments)) dirty = true;
        return result;
      };
    };
    watch('write', stream => stream && inData(stream.path));
    watch('ftruncate', fd => { const s = FS.getStream(fd); return s && inData(s.path); });
    watch('truncate', p => inData(p));
    watch('unlink', p => inData(p));
    watch('rename', (from, to) => inData(from) || inData(to));
    watch('mkdir', p => inData(p));
    watch('rmdir', p => inData(p));
  }

  // Stores the data folder in IndexedDB when it changed (after a frame, on hide, at the end).
  function sync(then) {
    if (syncing || !dirty) { if (then && !syncing) then(); return; }
    dirty = false;
    syncing = true;
    Module.FS.syncfs(false, err => {
      syncing = false;
      if (err) {
        dirty = true;
        note('[warning] progress could not be stored in the browser: ' + err);
      } else {
        state.syncs++;
      }
      if (then) sync(then);
    });
  }

  function mountData() {
    const FS = Module.FS;
    FS.mkdir(DATA_DIR);
    FS.mount(FS.filesystems.IDBFS, {}, DATA_DIR);
    Module.addRunDependency('saved-progress');
    FS.syncfs(true, err => {
      if (err) note('[warning] saved progress could not be read from the browser: ' + err);
      watchWrites(FS);
      Module.removeRunDependency('saved-progress');
    });
    if (params.has('input')) FS.writeFile(INPUT_FILE, params.get('input'));
    if (params.get('renderer') === 'software') Module.ENV.SDL_RENDER_DRIVER = 'software';
  }

  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') sync();
  });
  window.addEventListener('pagehide', () => sync());

  async function start() {
    let wasm, data;
    try {
      // Both lengths first, so the bar measures against the whole from the start.
      const answers = await Promise.all([request('parbounce.wasm', downloads[0]),
                                         request('parbounce.data', downloads[1])]);
      [wasm, data] = await Promise.all(answers.map((a, i) => readBytes(a, downloads[i])));
    } catch (e) {
      fail('The game could not be loaded: ' + e.message);
      return;
    }
    fill.style.width = '100%';
    message.textContent = 'Starting…';
    state.status = 'starting';
    window.Module = {
      canvas,
      arguments: gameArguments(),
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      preRun: [mountData],
      print: note,
      printErr: note,
      postMainLoop() {
        // Right after the frame was drawn, before the browser shows it and may clear it.
        if (captureFrames.has(state.frames + 1))
          state.captures[state.frames + 1] = canvas.toDataURL('image/png');
        if (state.frames++ === 0) {
          state.status = 'running';
          loading.classList.add('gone');
          canvas.focus();
        }
        sync();
      },
      onExit(status) {
        state.exitStatus = status;
        sync(() => { state.status = status === 0 ? 'exited' : 'failed'; });
        if (status !== 0) {
          const last = state.log.filter(l => /error|parbounce:/.test(l)).pop();
          fail('The game stopped' + (last ? ': ' + last.replace(/^\[error\]\s*/, '') : '.'));
        }
      },
      onAbort(what) { fail('The game stopped: ' + what); },
    };
    const script = document.createElement('script');
    script.src = 'parbounce.js';
    script.onerror = () => fail('The game could not be loaded: parbounce.js');
    document.body.appendChild(script);
  }

  start();
})();
