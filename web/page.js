// The page around the player: it gives the program a disk (the URL in ?disk=, a folder picked, files
// dropped), answers the sound set-up (the overlay, or ?sound=default|nosound|cancel), starts the
// audio output, passes the canvas's pointer events and the page's visibility on, and shows what the
// program presents. The canvas takes the keyboard focus when the player starts and when it is
// clicked, so the player's keys work as on the desktop; the program reads them from the canvas
// itself (window_web.cpp), so keys typed elsewhere on the page stay there. The program calls ZunkPage
// from src/platform/window_web.cpp and src/platform/sound/device_web.cpp.
//
// A hosted disk comes in steps (see fromUrl): the program, the skin and the first package together,
// the player started, then the other packages, each handed to the program as it arrives. What goes
// wrong is said below the disk bar, one line each, the program's own stderr lines among them. A page
// not isolated (a host without headers) isolates itself through isolation-worker.js.
//
// ?capture=SECONDS keeps the first seconds the audio output plays in ZunkPage.state.captured (16-bit
// stereo, as the mixer made them), for the browser tests; ZunkPage.capture(frames) starts another.
'use strict';

const ZunkPage = (() => {
  const frameWidth = 400, frameHeight = 300;
  const maxDiskBytes = 256 * 1024 * 1024;
  const maxDiskFiles = 1000;
  const stripSlots = 8;    // the strip's places, the turntable's package's among them (player_state.h)
  const answers = { cancel: 0, nosound: 1, default: 2 };

  const params = new URLSearchParams(location.search);
  const canvas = document.getElementById('frame');
  const context2d = canvas.getContext('2d', { alpha: false });
  const image = context2d.createImageData(frameWidth, frameHeight);
  let canvasRestored = false;
  canvas.addEventListener('contextrestored', () => { canvasRestored = true; });
  const status = document.getElementById('status');
  const problems = document.getElementById('problems');
  const maxProblems = 20;

  // What the tests and a curious reader can look at.
  const state = {
    ready: false, running: false, exitStatus: null, disk: null, answer: null,
    frames: 0, firstFrame: null, firstFrameMs: 0, firstSoundMs: 0, readyMs: 0, arrived: [], holdFrames: false, titles: [], captured: null, error: null, problems: [],
  };
  let zunk = null;
  let audio = null;        // { context, node } once the output was chosen
  let diskCount = 0;
  let captureResolve = null;

  // The status line says what the page is doing; each problem, the page's or the program's own
  // (its stderr, as the desktop prints it), is a line below it. A disk that starts loading clears them.
  function say(text) { status.textContent = text; }
  function fail(text) {
    state.error = text;
    state.problems.push(text);
    const line = document.createElement('li');
    line.textContent = text;
    problems.append(line);
    while (problems.childElementCount > maxProblems) problems.firstElementChild.remove();
    if (state.problems.length > maxProblems) state.problems.shift();
  }
  function withdraw(text) {
    state.problems = state.problems.filter((t) => t !== text);
    for (const line of Array.from(problems.children)) if (line.textContent === text) line.remove();
    if (state.error === text) state.error = state.problems.length ? state.problems[state.problems.length - 1] : null;
  }
  function clearProblems() {
    state.error = null;
    state.problems = [];
    problems.replaceChildren();
  }

  // ---- What the program calls -------------------------------------------------------------------
  function setTitle(text) {
    document.title = text;
    state.titles.push(text);
    if (state.titles.length > 200) state.titles.splice(0, 100);
  }

  // `rects` points at `count` rectangles (left, top, width, height: 32-bit words) of the frame at
  // `rgba` that changed since the last frame shown; only they are put on the canvas. False when the
  // frame was not shown, so that the program shows it whole next time.
  function present(rgba, rects, count) {
    // Until the packages the strip shows have arrived their icons would be blank: no frame yet.
    if (state.holdFrames) return false;
    // A canvas the browser lost and gave back is blank: the next frame is put whole.
    if (canvasRestored) { canvasRestored = false; return false; }
    const bytes = zunk.HEAPU8, words = zunk.HEAP32, pixels = image.data;
    for (let i = 0; i < count; ++i) {
      const at = (rects >> 2) + i * 4;
      const left = words[at], top = words[at + 1], width = words[at + 2], height = words[at + 3];
      for (let y = top; y < top + height; ++y) {
        const from = (y * frameWidth + left) * 4;
        pixels.set(bytes.subarray(rgba + from, rgba + from + width * 4), from);
      }
      context2d.putImageData(image, 0, 0, left, top, width, height);
    }
    if (state.frames++ === 0) {
      state.firstFrame = pixels.slice();
      state.firstFrameMs = performance.now();
    }
    return true;
  }

  function ended(status) {
    state.running = false;
    state.exitStatus = status;
    canvas.hidden = true;
    document.getElementById('ended').hidden = false;
  }

  // `byItself`: the program quit (q, Ctrl+Q) rather than the page stopping it for another disk.
  function stopped(status, byItself) {
    if (byItself) ended(status);
    state.running = false;
    state.exitStatus = status;
  }

  // A field the listener types into keeps the focus; anything else gives it to the player.
  function typing(element) {
    return element && (element.isContentEditable || element.tagName === 'TEXTAREA' ||
      (element.tagName === 'INPUT' && !['button', 'checkbox', 'file', 'radio', 'range', 'reset', 'submit'].includes(element.type)));
  }

  // The browser rings a canvas focused by script as it rings one reached by Tab; the player takes
  // the focus itself (at the start, on a click), and there the ring says nothing and costs the
  // browser's compositor a repaint around every frame (about 1% of a core). page.css leaves it out
  // while data-focus="page"; focus reached by the keyboard keeps it.
  let takingFocus = false;
  function takeFocus() {
    canvas.dataset.focus = 'page';
    takingFocus = true;
    try { canvas.focus({ preventScroll: true }); } finally { takingFocus = false; }
  }

  function focusPlayer() {
    if (!typing(document.activeElement)) takeFocus();
  }

  function audioRate() { return audio && audio.node ? audio.context.sampleRate : 0; }

  function audioAttach(ring, frames) {
    audio.node.port.postMessage({ buffer: zunk.HEAPU8.buffer, ring, frames });
  }

  // ---- Sound -----------------------------------------------------------------------------------
  // Made inside the click that chose the output: a page may start its audio only from a click.
  // The mixer runs at the context's rate; 44100 Hz is asked for, as the desktop asks its device.
  // 'playback' lets the browser take the output in larger blocks (about 23 ms in chromium, against
  // 10 for 'interactive'): its audio threads and the worklet wake less than half as often, and a song
  // change is still heard sooner than the desktop's 93 ms device buffer plays out.
  function openAudio() {
    let context;
    try { context = new AudioContext({ sampleRate: 44100, latencyHint: 'playback' }); }
    catch (e) { context = new AudioContext({ latencyHint: 'playback' }); }
    audio = { context, node: null };
    // Without a click (?sound=default) the browser may hold the output until the first one.
    const resume = () => { if (context.state !== 'running') context.resume(); };
    document.addEventListener('pointerdown', resume, { capture: true });
    document.addEventListener('keydown', resume, { capture: true });
    // An output that does not start soon after it was made stays silent: said until it runs.
    const held = 'No sound comes out: the browser keeps this page\'s audio output suspended. ' +
                 'A click on the page lets it play; if it does not, the browser or the system has no audio output for it.';
    setTimeout(() => { if (context.state !== 'running') fail(held); }, 1500);
    context.addEventListener('statechange', () => { if (context.state === 'running') withdraw(held); });
    return context.audioWorklet.addModule('zunk-audio.js').then(() => {
      audio.node = new AudioWorkletNode(context, 'zunk-output', { numberOfInputs: 0, outputChannelCount: [2] });
      audio.node.connect(context.destination);
      audio.node.port.onmessage = (event) => {
        if (event.data.heard) { state.firstSoundMs = performance.now(); return; }
        state.captured = event.data.captured;
        if (captureResolve) captureResolve(state.captured);
      };
      const seconds = Number(params.get('capture'));
      if (seconds > 0) capture(Math.round(seconds * context.sampleRate));
    });
  }

  function capture(frames) {
    state.captured = null;
    audio.node.port.postMessage({ capture: frames });
    return new Promise((resolve) => { captureResolve = resolve; });
  }

  // The overlay is the set-up dialog: its answer, once given, stands for every disk of this page.
  let asking = null;      // the overlay's answer while it is shown
  function soundAnswer() {
    if (state.answer !== null && state.answer !== answers.cancel) return Promise.resolve(state.answer);
    if (asking) return asking;
    const asked = params.get('sound');
    if (asked in answers) {
      state.answer = answers[asked];
      return state.answer === answers.default && !audio ? openAudio().then(() => state.answer) : Promise.resolve(state.answer);
    }
    const dialog = document.getElementById('setup');
    dialog.hidden = false;
    document.title = 'Sound Setup In Progress...';
    asking = new Promise((resolve) => {
      const choose = (answer) => () => {
        dialog.hidden = true;
        asking = null;
        state.answer = answer;
        if (answer === answers.default && !audio) openAudio().then(() => resolve(answer), (e) => {
          fail('The browser gives no audio output (' + e.message + '); playing without sound.');
          resolve(answer);
        });
        else resolve(answer);
      };
      document.getElementById('setup-output').onclick = choose(answers.default);
      document.getElementById('setup-nosound').onclick = choose(answers.nosound);
      document.getElementById('setup-cancel').onclick = choose(answers.cancel);
      document.getElementById('setup-output').focus();
    });
    return asking;
  }

  // ---- Disks -----------------------------------------------------------------------------------
  // The player reads system.dat and *.znk from its folder; nothing else of a disk is copied in.
  // system.dat is found whatever its case. Names that are not plain file names are refused.
  function diskName(name) {
    if (!name || name.length > 255 || /[\/\\\0]/.test(name) || name.startsWith('.')) return null;
    if (name.toLowerCase() === 'system.dat') return 'system.dat';
    return /\.znk$/i.test(name) ? name : null;
  }

  // The order of the player's directory search (byte order of the names' UTF-8): its first package
  // is the one on the turntable when the player starts.
  const utf8 = new TextEncoder();
  function byteOrder(a, b) {
    const x = utf8.encode(a), y = utf8.encode(b);
    for (let i = 0; i < x.length && i < y.length; ++i) if (x[i] !== y[i]) return x[i] - y[i];
    return x.length - y.length;
  }

  // Each file is held once: the file system takes the buffer it arrived in as the file's contents.
  function writeFile(path, bytes) { zunk.FS.writeFile(path, bytes, { canOwn: true }); }

  // files: [{ name, bytes: Uint8Array }]; later: names whose bytes come after the start (an empty
  // file stands in for each until then: a package without songs, with a blank label).
  function install(files, later) {
    const folder = '/disks/' + (++diskCount);
    zunk.FS.mkdirTree(folder);
    for (const file of files) writeFile(folder + '/' + file.name, file.bytes);
    for (const name of later) writeFile(folder + '/' + name, new Uint8Array(0));
    return folder;
  }

  function removeFolder(folder) {
    if (!folder) return;
    for (const name of zunk.FS.readdir(folder)) {
      if (name !== '.' && name !== '..') zunk.FS.unlink(folder + '/' + name);
    }
    zunk.FS.rmdir(folder);
  }

  // `rest` (a hosted disk's): { names, fetch(each) } for the packages fetched after the start;
  // `answered`: the set-up's answer when it was asked for already.
  async function play(files, label, rest = null, answered = null) {
    if (files.length === 0) { fail(label + ': no system.dat or *.znk files in it'); return; }
    if (state.running) zunk._zunkStop();
    if (loadingRest) loadingRest.abort();
    loadingRest = null;
    zunk.FS.chdir('/');
    removeFolder(state.disk);
    state.disk = install(files, rest ? rest.names : []);
    zunk.FS.chdir(state.disk);
    state.frames = 0;
    state.firstFrame = null;
    state.firstSoundMs = 0;
    state.arrived = [];
    state.holdFrames = false;
    say(label);
    const answer = await (answered || soundAnswer());
    canvas.hidden = false;
    document.getElementById('ended').hidden = true;
    state.exitStatus = null;
    try {
      state.running = true;
      zunk._zunkStart(answer);
      if (state.running) focusPlayer();
      // A context made while the page was loading may wait for this to run.
      if (state.running && audio && audio.context.state !== 'running') audio.context.resume();
    } catch (e) {
      // A cancelled set-up ends the program inside zunkStart (ExitStatus), as the desktop's exit.
      state.running = false;
      if (!(e && e.name === 'ExitStatus')) throw e;
    }
    if (rest && state.running) fetchRest(rest, state.disk, label);
    else state.holdFrames = false;
  }

  // The other packages of a hosted disk, one after the other, each handed to the player as it
  // arrives (its label and songs read again). A disk that replaces this one stops the fetches.
  let loadingRest = null;
  async function fetchRest(rest, folder, label) {
    const stop = new AbortController();
    loadingRest = stop;
    // The strip shows the packages after the first from the start (stripSlots - 1 of them): the
    // frames wait for them, fetched or failed, while the first song already plays.
    const inStrip = Math.min(rest.names.length, stripSlots - 1);
    state.holdFrames = inStrip > 0;
    showProgress();
    for (const [at, name] of rest.names.entries()) {
      let bytes = null;
      try {
        bytes = await rest.fetch(name, stop.signal);
      } catch (e) {
        if (stop.signal.aborted) return;
        fail(e.message || String(e));
      }
      if (stop.signal.aborted || state.disk !== folder) return;
      if (bytes) {
        writeFile(folder + '/' + name, bytes);
        if (state.running) zunk.ccall('zunkPackageArrived', null, ['string'], [name]);
        state.arrived.push(name);
      }
      if (at + 1 === inStrip) state.holdFrames = false;
    }
    if (loadingRest === stop) loadingRest = null;
    say(label);
  }

  // What arrives of each file is counted for the status line.
  const loaded = { program: 0, disk: 0, diskTotal: 0, label: '' };
  const kilobytes = (n) => Math.round(n / 1024).toLocaleString('en') + ' KB';
  function showProgress() {
    const disk = loaded.diskTotal ? `${loaded.label} (${kilobytes(loaded.disk)} of ${kilobytes(loaded.diskTotal)})` : loaded.label;
    say(state.running ? `Playing; fetching the rest of ${disk}` :
        `Loading the player (${kilobytes(loaded.program)}) and ${disk}`);
  }

  // A response's body, read as it comes into one buffer. `size` is what the body must be, or
  // `limit` what it may be at most: a body that grows past it is cut off at once.
  async function readBody(response, url, { size = -1, limit = size, count = () => {} }) {
    const length = Number(response.headers.get('Content-Length'));
    const encoded = response.headers.get('Content-Encoding');
    const sizeWord = size >= 0 ? 'the ' + size + ' bytes index.json says it has' : 'the ' + limit + ' bytes it may have';
    if (!encoded && length > limit) { response.body.cancel(); throw new Error(url.href + ': ' + length + ' bytes, more than ' + sizeWord); }
    const reader = response.body.getReader();
    const parts = size >= 0 ? null : [];
    const bytes = size >= 0 ? new Uint8Array(size) : null;
    let got = 0;
    for (;;) {
      let chunk;
      try { chunk = await reader.read(); } catch (e) { throw new Error(url.href + ': the download broke off (' + e.message + ')'); }
      if (chunk.done) break;
      if (got + chunk.value.length > limit) {
        reader.cancel();
        throw new Error(url.href + ': more than ' + sizeWord + (size >= 0 ? ' (znk web-index writes the index again)' : ''));
      }
      if (bytes) bytes.set(chunk.value, got); else parts.push(chunk.value);
      got += chunk.value.length;
      count(chunk.value.length);
    }
    if (bytes && got !== size) throw new Error(url.href + ': ' + got + ' bytes where index.json says ' + size + ' (znk web-index writes the index again)');
    if (bytes) return bytes;
    const whole = new Uint8Array(got);
    let at = 0;
    for (const part of parts) { whole.set(part, at); at += part.length; }
    return whole;
  }

  // Sizes are what arrives, not what a listing claims; the whole disk stays under maxDiskBytes.
  async function filesOf(list, label) {
    const picked = [];
    let total = 0;
    for (const entry of list) {
      const name = diskName(entry.name);
      if (!name || picked.some((f) => f.name.toLowerCase() === name.toLowerCase())) continue;
      if (picked.length === maxDiskFiles) throw new Error(label + ': more than ' + maxDiskFiles + ' files');
      const bytes = new Uint8Array(await entry.read());
      total += bytes.length;
      if (total > maxDiskBytes) throw new Error(label + ': more than ' + (maxDiskBytes >> 20) + ' MB');
      picked.push({ name, bytes });
    }
    return picked;
  }

  // A fetch that says which URL failed and why. The browser tells a page nothing about a request
  // that did not complete (refused, unknown host, or a reply from another origin without CORS
  // headers), so the likely causes are named.
  async function fetchFrom(url, signal) {
    let response;
    try {
      response = await fetch(url, { signal });
    } catch (e) {
      if (signal && signal.aborted) throw e;
      if (url.origin !== location.origin) {
        throw new Error(url.href + ': could not be fetched. Its host did not answer, or its server does not send ' +
                        'Access-Control-Allow-Origin (this page\'s origin ' + location.origin + ', or *), without which the ' +
                        'browser keeps another site\'s files from this page.');
      }
      throw new Error(url.href + ': could not be fetched (the server did not answer).');
    }
    if (!response.ok) throw new Error(url.href + ': ' + response.status + ' ' + response.statusText);
    return response;
  }

  // A hosted disk: its folder's index.json (written by `znk web-index`) lists the files and their
  // sizes, which are checked against the limits before any file is fetched. The skin and the first
  // package come first, together; the other packages after the player has started.
  const maxIndexBytes = 1 << 20;
  async function fromUrl(base) {
    const folder = new URL(base.endsWith('/') ? base : base + '/', location.href);
    const indexUrl = new URL('index.json', folder);
    const text = new TextDecoder().decode(await readBody(await fetchFrom(indexUrl), indexUrl, { limit: maxIndexBytes }));
    let index;
    try { index = JSON.parse(text); } catch (e) { throw new Error(indexUrl.href + ': not a disk\'s index (' + e.message + ')'); }
    if (!index || !Array.isArray(index.files)) throw new Error(indexUrl.href + ': no list of files');
    const entries = [];
    for (const f of index.files) {
      const name = f && typeof f.name === 'string' ? diskName(f.name) : null;
      if (!name || entries.some((e) => e.name.toLowerCase() === name.toLowerCase())) continue;
      if (!Number.isSafeInteger(f.size) || f.size < 0) throw new Error(indexUrl.href + ': ' + f.name + ' has no size (znk web-index writes the index again)');
      entries.push({ name, source: f.name, size: f.size });
    }
    const refused = (why) => new Error(indexUrl.href + ': ' + why + '; nothing was fetched');
    if (entries.length > maxDiskFiles) throw refused(entries.length + ' files, more than the ' + maxDiskFiles + ' a disk may have');
    const total = entries.reduce((sum, e) => sum + e.size, 0);
    if (total > maxDiskBytes) throw refused((total / 1048576).toFixed(0) + ' MB, more than the ' + (maxDiskBytes >> 20) + ' MB a disk may have');

    loaded.label = base;
    loaded.disk = 0;
    loaded.diskTotal = total;
    const count = (n) => { loaded.disk += n; showProgress(); };
    const get = async (entry, signal) => {
      const url = new URL(encodeURIComponent(entry.source), folder);
      return readBody(await fetchFrom(url, signal), url, { size: entry.size, count });
    };
    const packages = entries.filter((e) => e.name !== 'system.dat').sort((a, b) => byteOrder(a.name, b.name));
    const first = entries.filter((e) => e.name === 'system.dat').concat(packages.slice(0, 1));
    const files = await Promise.all(first.map(async (e) => ({ name: e.name, bytes: await get(e) })));
    const later = new Map(packages.slice(1).map((e) => [e.name, e]));
    return [files, { names: [...later.keys()], fetch: (name, signal) => get(later.get(name), signal) }];
  }

  function fromFileList(files) {
    return Array.from(files).map((file) => ({ name: file.name, read: () => file.arrayBuffer() }));
  }

  // A picked folder: only the files directly in it, as the player reads its working folder.
  async function fromPicker(input) {
    const files = Array.from(input.files).filter((f) => (f.webkitRelativePath || f.name).split('/').length <= 2);
    const label = files.length ? (files[0].webkitRelativePath || files[0].name).split('/')[0] : 'the folder';
    return [await filesOf(fromFileList(files), label), label];
  }

  // Dropped files, or a dropped folder (its own files, not its subfolders').
  async function fromDrop(transfer) {
    const items = Array.from(transfer.items || []);
    const entries = items.map((item) => item.webkitGetAsEntry && item.webkitGetAsEntry()).filter(Boolean);
    const folder = entries.length === 1 && entries[0].isDirectory ? entries[0] : null;
    if (!folder) return [await filesOf(fromFileList(transfer.files), 'the dropped files'), 'the dropped files'];
    const children = [];
    const reader = folder.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) break;
      children.push(...batch.filter((e) => e.isFile));
    }
    const list = children.map((e) => ({
      name: e.name,
      read: () => new Promise((resolve, reject) => e.file(resolve, reject)).then((f) => f.arrayBuffer()),
    }));
    return [await filesOf(list, folder.name), folder.name];
  }

  // ---- Page events -----------------------------------------------------------------------------
  // The largest whole scale that fits the page, so every frame pixel is a square of screen pixels.
  function fitScale() {
    const bar = document.getElementById('disk-bar').offsetHeight + 24;
    const scale = Math.max(1, Math.floor(Math.min(innerWidth / frameWidth, (innerHeight - bar) / frameHeight)));
    canvas.style.width = frameWidth * scale + 'px';
    canvas.style.height = frameHeight * scale + 'px';
  }

  function pointer(kind) {
    return (event) => {
      if (!state.running || (kind !== 0 && event.button !== 0)) return;
      // The player never captures the pointer (a touch would take it by itself).
      if (kind === 1 && canvas.hasPointerCapture(event.pointerId)) canvas.releasePointerCapture(event.pointerId);
      if (kind === 1) takeFocus();
      const r = canvas.getBoundingClientRect();
      const x = Math.floor((event.clientX - r.left) * frameWidth / r.width);
      const y = Math.floor((event.clientY - r.top) * frameHeight / r.height);
      zunk._zunkPointer(kind, x, y);
      event.preventDefault();
    };
  }

  function wire() {
    canvas.addEventListener('pointermove', pointer(0));
    canvas.addEventListener('pointerdown', pointer(1));
    canvas.addEventListener('pointerup', pointer(2));
    // The keyboard moving the focus on, or bringing it from another of the page's elements, shows
    // the ring again; the window losing and regaining the focus leaves it as it was.
    canvas.addEventListener('keydown', (event) => { if (event.key === 'Tab') delete canvas.dataset.focus; });
    canvas.addEventListener('focus', (event) => { if (!takingFocus && event.relatedTarget) delete canvas.dataset.focus; });
    document.addEventListener('visibilitychange', () => {
      if (state.running) zunk._zunkVisibility(document.hidden ? 1 : 0);
    });
    addEventListener('pagehide', () => { if (state.running) zunk._zunkStop(); });
    addEventListener('resize', fitScale);
    const report = (e) => failed(e);
    document.getElementById('folder').addEventListener('change', (event) => {
      clearProblems();
      fromPicker(event.target).then(([files, label]) => play(files, label)).catch(report);
    });
    document.addEventListener('dragover', (event) => {
      event.preventDefault();
      document.body.classList.add('dropping');
    });
    document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
    document.addEventListener('drop', (event) => {
      event.preventDefault();
      document.body.classList.remove('dropping');
      clearProblems();
      fromDrop(event.dataTransfer).then(([files, label]) => play(files, label)).catch(report);
    });
    fitScale();
  }

  // A disk that could not be given: said, and with no player running no empty frame stays beside it.
  function failed(e) {
    fail(e.message || String(e));
    if (!state.running) canvas.hidden = true;
  }

  // The program's wasm, compiled as it streams in, its bytes counted for the status line.
  function instantiateWasm(imports, receive) {
    const url = new URL('zunk.wasm', location.href);
    fetchFrom(url).then((response) => {
      const reader = response.body.getReader();
      const counted = new ReadableStream({
        async pull(controller) {
          const chunk = await reader.read();
          if (chunk.done) { controller.close(); return; }
          loaded.program += chunk.value.length;
          showProgress();
          controller.enqueue(chunk.value);
        },
        cancel(why) { reader.cancel(why); },
      });
      const wasm = new Response(counted, { headers: { 'Content-Type': 'application/wasm' } });
      return WebAssembly.instantiateStreaming(wasm, imports);
    }).then((result) => receive(result.instance, result.module), failed);
    return {};
  }

  // A host that sends no isolation headers: our service worker (isolation-worker.js) adds them to
  // the site's responses, and the page loads once more under it. True when that reload is under way;
  // a page still not isolated after it says what is missing.
  const isolationReload = 'zunk-isolation-reload';
  async function isolate() {
    if (!('serviceWorker' in navigator) || !self.isSecureContext || sessionStorage.getItem(isolationReload)) return false;
    try {
      await navigator.serviceWorker.register('isolation-worker.js');
      await navigator.serviceWorker.ready;
    } catch (e) {
      console.warn('isolation-worker.js: ' + (e.message || e));
      return false;
    }
    say('Loading the page again with the headers its threads need ...');
    sessionStorage.setItem(isolationReload, '1');
    location.reload();
    return true;
  }

  async function boot() {
    wire();
    if (location.protocol === 'file:') {
      canvas.hidden = true;
      fail('This page was opened from a file: browsers run it only when a web server serves it. Serve its folder ' +
           'over HTTP (scripts/web --serve, or any static web server) and open it from there.');
      return;
    }
    if (!self.crossOriginIsolated && await isolate()) return;
    sessionStorage.removeItem(isolationReload);
    if (!self.crossOriginIsolated) {
      fail('This page needs the headers Cross-Origin-Opener-Policy: same-origin and ' +
           'Cross-Origin-Embedder-Policy: require-corp (see docs/WEB.md).');
      return;
    }
    // The program, the disk's first files and the set-up's answer are had at the same time.
    const disk = params.get('disk') || 'disk/';
    loaded.label = disk;
    showProgress();
    const program = createZunk({
      print: (t) => console.log(t), printErr: (t) => { console.warn(t); fail(t); }, instantiateWasm,
    });
    const files = fromUrl(disk);
    files.catch(() => {});
    // The overlay asks while the files come; a ?sound= answer opens the output when the player starts
    // (a context made while the page loads may be held until a click).
    const answered = params.get('sound') === null ? soundAnswer() : null;
    zunk = await program;
    state.ready = true;
    state.readyMs = performance.now();
    const [first, rest] = await files;
    await play(first, disk, rest, answered);
  }

  boot().catch(failed);
  // The names in the working folder of the program, as it sees them.
  function zunkFiles() { return zunk.FS.readdir('.').filter((n) => n !== '.' && n !== '..'); }

  return { setTitle, present, ended, stopped, audioRate, audioAttach, capture, zunkFiles, state };
})();
