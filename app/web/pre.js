// Runs inside the game's module before main(): the saved game's folder in the browser's persistent
// storage (IndexedDB), the settings the page gathered, and the copy back to storage after each commit.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/store');
  FS.mount(IDBFS, {}, '/store');
  // The store, its log and analytics.jsonl live in /store/downhill.
  ENV['XDG_DATA_HOME'] = '/store';
  addRunDependency('store');
  FS.syncfs(true, function (err) {
    if (err)
      console.error('downhill: the saved game could not be read from the browser storage: ' + err);
    removeRunDependency('store');
  });
  if (typeof Module['settingsText'] === 'string')
    FS.writeFile('/settings.json', Module['settingsText']);
});

(function () {
  // A copy goes out at most once a second (a busy race writes often, and each copy takes every changed
  // file whole), and at once when the page is hidden or left, so that closing the tab loses nothing.
  var syncing = false, again = false, timer = null, last = 0;
  var spacing = 1000;
  // storeSynced counts the copies finished; storeSyncing says one is under way or waiting.
  Module['storeSynced'] = 0;
  Module['storeSyncing'] = function () { return syncing || again || timer !== null; };
  function copy() {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    last = Date.now();
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err)
        console.error('downhill: the saved game could not be written to the browser storage: ' + err);
      else
        Module['storeSynced']++;
      if (again) {
        again = false;
        Module['syncStore']();
      }
    });
  }
  Module['syncStore'] = function () {
    var wait = last + spacing - Date.now();
    if (syncing || wait <= 0)
      copy();
    else if (timer === null)
      timer = setTimeout(copy, wait);
  };
  function now() {
    if (timer !== null || again)
      copy();
  }
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden')
      now();
  });
  window.addEventListener('pagehide', now);
})();
