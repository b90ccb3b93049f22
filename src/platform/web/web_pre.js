// Runs inside the module before the program starts: the current directory is the browser's
// storage (IDBFS, kept between visits), read in before main; the program's own path points
// beside the chart picture packed into the module.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var home = '/home/kalvero';
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  FS.chdir(home);
  try {
    FS.symlink('/usr/lib/kalvero/kalvero', '/proc/self/exe');
  } catch (e) {
    console.warn('kalvero: no program path, the chart picture is not found: ' + e);
  }
  addRunDependency('kalvero-storage');
  FS.syncfs(true, function (err) {
    if (err) console.warn('kalvero: the saved files could not be read: ' + err);
    if (Module.kalveroPage) Module.kalveroPage.storageReady();
    removeRunDependency('kalvero-storage');
  });
});
