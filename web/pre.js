// Runs inside starlance.js before the game starts: the player's store on IndexedDB, the log on
// the console, and the hooks the page and the game call.

// SDL keeps the per-user preference folder under /libsdl: make that folder IndexedDB-backed
// and read what an earlier visit stored before the game opens the store.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  Module.addRunDependency('starlance-store');
  FS.syncfs(true, function (err) {
    if (err) console.error('Preferences could not be read from the browser\'s storage: ' + err);
    Module.removeRunDependency('starlance-store');
  });
});

// The game flushes its store as a whole file; copy it to IndexedDB after each flush. Flushes come
// in bursts (several settings confirmed at once): while a sync runs, later ones wait and are
// covered by a single further sync.
Module.starlanceStore = { syncs: 0, running: false, again: false };
Module.starlanceSyncStore = function () {
  var store = Module.starlanceStore;
  if (store.running) {
    store.again = true;
    return;
  }
  store.running = true;
  FS.syncfs(false, function (err) {
    store.running = false;
    store.syncs++;
    if (err) console.error('Preferences could not be saved to the browser\'s storage: ' + err);
    if (store.again) {
      store.again = false;
      Module.starlanceSyncStore();
    }
  });
};

// What the game's frames cost (web/main.cpp adds to it).
Module.starlanceStats = { frames: 0, workMs: 0, maxWorkMs: 0 };

// The game's output and its log lines go to the console as they are.
Module.print = Module.print || function (text) { console.log(text); };
Module.printErr = Module.printErr || function (text) { console.log(text); };
