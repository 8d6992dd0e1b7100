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
  var syncing = false, again = false;
  // storeSynced counts the copies finished; storeSyncing says one is under way or asked for.
  Module['storeSynced'] = 0;
  Module['storeSyncing'] = function () { return syncing || again; };
  Module['syncStore'] = function () {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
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
  };
})();
