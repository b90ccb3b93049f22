// The page around the program: the canvas, the beep, the files of the program's current
// directory (the browser's storage: kept, downloaded, chosen or dropped), and window.kalvero.
(function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var context = canvas.getContext('2d', { alpha: false });
  var image = null;
  var notice = document.getElementById('notice');
  var fileList = document.getElementById('file-list');

  // Files the program writes that go to the user at once: pictures, exports, printouts.
  var DOWNLOADS = /^kalvero-\d+\.(png|csv|s1p|prn)$/;
  var known = new Map();  // name -> modification time, as last seen
  var syncing = false, syncAgain = false;

  var turnChannel = new MessageChannel();
  var turnWaiters = [];
  turnChannel.port1.onmessage = function () {
    var waiters = turnWaiters;
    turnWaiters = [];
    waiters.forEach(function (f) { f(); });
  };

  var audio = null;
  var beeping = 0;
  var readyResolve;
  var ready = new Promise(function (resolve) { readyResolve = resolve; });
  var presented = 0;

  function say(text) { notice.textContent = text; }

  function download(name, bytes, type) {
    var url = URL.createObjectURL(new Blob([bytes], { type: type || 'application/octet-stream' }));
    var a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
  }

  function entries() {
    var out = [];
    FS.readdir('.').forEach(function (name) {
      if (name === '.' || name === '..') return;
      var st;
      try { st = FS.stat(name); } catch (e) { return; }
      if (FS.isFile(st.mode)) out.push({ name: name, mtime: +st.mtime });
    });
    return out;
  }

  function showFiles() {
    fileList.textContent = '';
    entries().forEach(function (e) {
      var a = document.createElement('a');
      a.href = '#';
      a.textContent = e.name;
      a.title = 'download ' + e.name;
      a.onclick = function (ev) {
        ev.preventDefault();
        download(e.name, FS.readFile(e.name));
      };
      fileList.appendChild(a);
    });
    if (!fileList.firstChild) fileList.textContent = '(nothing yet: ctrl-S saves a network)';
  }

  var storedWaiters = [];
  function sync() {
    if (syncing) { syncAgain = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) say('The browser did not keep the files: ' + err);
      if (syncAgain) { syncAgain = false; sync(); return; }
      var waiters = storedWaiters;
      storedWaiters = [];
      waiters.forEach(function (f) { f(); });
    });
  }

  // A file of the same name is replaced only when the user says so.
  function giveFile(file) {
    return file.arrayBuffer().then(function (buffer) {
      var name = file.name.replace(/[\/\\]/g, '_');
      var exists = true;
      try { FS.stat(name); } catch (e) { exists = false; }
      if (exists && !window.confirm(name + ' is already here. Replace it?')) return;
      FS.writeFile(name, new Uint8Array(buffer));
      page.filesChanged();
      say(name + ' is here: ctrl-T takes a Touchstone file by its name, ctrl-R a network ' +
          'N.kvz by its number N.');
    });
  }

  // Files chosen or dropped, one after another; the keys go to the canvas again.
  function giveFiles(files) {
    return Array.from(files).reduce(function (p, f) {
      return p.then(function () { return giveFile(f); });
    }, Promise.resolve()).then(function () { canvas.focus(); });
  }

  var page = {
    present: function (rgba, width, height) {
      if (!image || image.width !== width || image.height !== height)
        image = context.createImageData(width, height);
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
      if (++presented === 1) readyResolve();
    },
    // 150 ms of 800 Hz, as the window sounds it. The audio context is suspended between
    // beeps: a running one costs the browser CPU all the time, even in silence.
    beep: function () {
      try {
        if (!audio) audio = new AudioContext();
        var play = function () {
          var t = audio.currentTime;
          var osc = audio.createOscillator(), gain = audio.createGain();
          osc.type = 'square';
          osc.frequency.value = 800;
          gain.gain.setValueAtTime(0, t);
          gain.gain.linearRampToValueAtTime(0.2, t + 0.002);
          gain.gain.setValueAtTime(0.2, t + 0.148);
          gain.gain.linearRampToValueAtTime(0, t + 0.15);
          osc.connect(gain).connect(audio.destination);
          beeping++;
          osc.onended = function () {
            if (--beeping === 0) audio.suspend();
          };
          osc.start(t);
          osc.stop(t + 0.15);
        };
        audio.resume().then(play, function () { /* not allowed yet: no sound */ });
      } catch (e) { /* no sound in this browser */ }
    },
    ended: function () {
      sync();
      say('KALVERO has ended. Reload the page to start it again.');
    },
    nextTurn: function (done) {
      turnWaiters.push(done);
      turnChannel.port2.postMessage(0);
    },
    storageReady: function () {
      entries().forEach(function (e) { known.set(e.name, e.mtime); });
      showFiles();
    },
    // New or changed files go to the storage; new pictures, exports and printouts are
    // downloaded.
    filesChanged: function () {
      var changed = false;
      var now = entries();
      var names = new Set();
      now.forEach(function (e) {
        names.add(e.name);
        if (known.get(e.name) === e.mtime) return;
        var fresh = !known.has(e.name);
        known.set(e.name, e.mtime);
        changed = true;
        if (fresh && DOWNLOADS.test(e.name)) {
          var type = /\.png$/.test(e.name) ? 'image/png' : 'text/plain';
          var bytes = FS.readFile(e.name);
          if (bytes.length > 0) {
            download(e.name, bytes, type);
            say(e.name + ' downloaded');
          } else {
            known.delete(e.name);  // still being written: looked at again next time
          }
        }
      });
      known.forEach(function (t, name) {
        if (!names.has(name)) { known.delete(name); changed = true; }
      });
      if (changed) { sync(); showFiles(); }
    }
  };

  // The module finds the page here (Module is read by kalvero.js when it starts).
  window.Module = {
    kalveroPage: page,
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
  };

  function cString(text) {
    var size = Module.lengthBytesUTF8(text) + 1;
    var ptr = Module._malloc(size);
    Module.stringToUTF8(text, ptr, size);
    return ptr;
  }

  // The documented hook: the state as --state writes it, and a key script typed.
  window.kalvero = {
    ready: ready,
    state: function () {
      return JSON.parse(Module.UTF8ToString(Module._kalvero_state_json()));
    },
    // Resolves once the program waits for keys with every key given to it done.
    idle: function () {
      return new Promise(function (resolve) {
        (function look() {
          if (Module._kalvero_idle()) resolve();
          else setTimeout(look, 10);
        })();
      });
    },
    // Resolves once every file the program has written is in the browser's storage.
    stored: function () {
      page.filesChanged();
      if (!syncing) return Promise.resolve();
      return new Promise(function (resolve) { storedWaiters.push(resolve); });
    },
    keys: function (script) {
      var ptr = cString(String(script));
      try {
        var error = Module.UTF8ToString(Module._kalvero_type_keys(ptr));
        if (error) throw new Error('key script: ' + error);
      } finally {
        Module._free(ptr);
      }
    },
  };

  document.getElementById('choose').addEventListener('change', function (ev) {
    giveFiles(ev.target.files).then(function () { ev.target.value = ''; });
  });
  document.addEventListener('dragover', function (ev) {
    ev.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', function (ev) {
    if (ev.target === document.getElementById('drop')) document.body.classList.remove('dropping');
  });
  document.addEventListener('drop', function (ev) {
    ev.preventDefault();
    document.body.classList.remove('dropping');
    giveFiles(ev.dataTransfer.files);
  });
  window.addEventListener('pagehide', function () { sync(); });
  canvas.focus();
  window.addEventListener('load', function () { canvas.focus(); });
})();
