// Runs inside starlance.js before the game starts: replays in the page. The page's address may
// carry what the native command line does (replay, seed, scene, autoplay, seconds, trace,
// record); a replay named by the address (same site only), dropped on the page or chosen with
// Module.starlanceChooseReplay() (the settings pages' WATCH REPLAY) is watched under the game's
// REPLAY banner, its store in memory. A file that is no replay leaves the game as it was.
// Saved replays are downloaded (the game calls Module.starlanceReplaySaved as it does).

Module.starlanceReplay = { watching: false, ended: false, saved: [], trace: '/starlance/trace.jsonl',
                           record: '/starlance/run.replay', watched: '/starlance/watch.replay' };

(function () {
  var state = Module.starlanceReplay;
  var params = new URLSearchParams(location.search);
  var args = [];
  var pending = null;  // a replay that came before the game could take it

  // A line along the foot of the page for a few seconds: the game goes on under it.
  function notice(text) {
    var line = document.getElementById('notice');
    if (!line) return;
    line.textContent = text;
    line.className = 'shown';
    clearTimeout(notice.timer);
    notice.timer = setTimeout(function () { line.className = ''; }, 8000);
  }

  function say(text) {
    console.log('page: ' + text);
    var cover = document.getElementById('problem');
    if (!cover) return;
    cover.textContent = text;
    cover.className = 'cover shown';
  }

  // Numbers and names only: anything else stays out of the game's options.
  [['seed', /^\d{1,20}$/], ['scene', /^[A-Za-z][A-Za-z0-9]{0,40}$/], ['seconds', /^\d{1,6}(\.\d{1,6})?$/]]
    .forEach(function (p) {
      var v = params.get(p[0]);
      if (v === null) return;
      if (p[1].test(v)) args.push('--' + p[0], v);
      else console.log('page: ' + p[0] + '=' + JSON.stringify(v) + ' is not understood; left out');
    });
  if (params.has('autoplay')) args.push('--autoplay');
  if (params.has('trace')) args.push('--trace', state.trace);
  if (params.has('record')) args.push('--record', state.record);

  Module.starlanceArguments = function () {
    if (pending) {
      FS.writeFile(state.watched, pending);
      pending = null;
      state.watching = true;
      return args.filter(function (a) { return a !== '--autoplay'; }).concat(['--replay', state.watched]);
    }
    return args;
  };

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    FS.mkdir('/starlance');
    var address = params.get('replay');
    if (address === null) return;
    var url;
    try {
      url = new URL(address, location.href);
    } catch (e) {
      url = null;
    }
    if (!url || url.origin !== location.origin) {
      say('A replay can only be watched from this site (' + (url ? url.origin : 'no address') + ' is another one).');
      return;
    }
    Module.addRunDependency('starlance-replay');
    fetch(url.href).then(function (r) {
      if (!r.ok) throw new Error('the server answered ' + r.status);
      return r.arrayBuffer();
    }).then(function (bytes) {
      pending = new Uint8Array(bytes);
    }).catch(function (e) {
      say('The replay ' + url.pathname + ' could not be fetched: ' + e.message + '.');
    }).finally(function () {
      Module.removeRunDependency('starlance-replay');
    });
  });

  // A replay from the player's own files: watched at once, or at the tap that starts the game.
  // The game looks at it first: one that is not a replay leaves the run going on as it was.
  function watch(file) {
    if (!file) return;
    file.arrayBuffer().then(function (bytes) {
      pending = new Uint8Array(bytes);
      if (!Module.starlanceRunning && !state.ended) return;  // the start tap takes it
      FS.writeFile(state.watched, pending);
      pending = null;
      if (!Module.ccall('starlance_watch', 'number', ['string'], [state.watched])) return;
      state.watching = true;
      state.ended = false;
      var cover = document.getElementById('problem');
      if (cover) cover.className = 'cover';
    }, function (e) {
      console.log('page: ' + file.name + ' could not be read (' + e + '); the game goes on');
      notice('The file ' + file.name + ' could not be read.');
    });
  }
  Module.starlanceWatchFile = watch;

  // The game refused a replay it was given (web/main.cpp said why on the console).
  Module.starlanceReplayRefused = function () {
    state.watching = false;
    notice('That file is not a Starlance replay this version can play.');
  };

  Module.starlanceChooseReplay = function () {
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.replay';
    var answered = false;
    function answer() {
      if (answered) return;
      answered = true;
      if (input.files && input.files.length) watch(input.files[0]);
      else console.log('page: no replay was chosen; the game goes on');
    }
    input.addEventListener('change', answer);
    input.addEventListener('cancel', answer);
    input.click();
  };

  window.addEventListener('dragover', function (e) { e.preventDefault(); });
  window.addEventListener('drop', function (e) {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) watch(e.dataTransfer.files[0]);
  });

  Module.starlanceReplaySaved = function (name, data) {
    state.saved.push({ name: name, bytes: data.length });
  };

  // A watched replay that ends says so and offers the game itself.
  var ended = Module.starlanceEnded;
  Module.starlanceEnded = function (watched) {
    state.ended = true;
    if (!watched) {
      if (ended) ended(watched);
      return;
    }
    state.watching = false;
    var cover = document.getElementById('problem');
    if (!cover) return;
    cover.textContent = 'The replay is over. Tap to play.';
    cover.className = 'cover shown';
    cover.addEventListener('pointerup', function () { location.href = location.pathname; }, { once: true });
  };
})();
