// The game's page: the module's glue, then the files the build joins to it
// (web/CMakeLists.txt), so the page loads one script. The window runs in the
// module and keeps its desktop names; window/ forwards the browser's events
// to it and draws what its hooks report, nothing more. The page's own
// features stand beside it (mazes.js), and the worker that keeps the page
// offline (offline.js).
Module["onRuntimeInitialized"] = () => {
    Module.start();
    trulimekMazes.offer();
    trulimekHandover.openGiven();
    window.addEventListener("hashchange", trulimekHandover.openGiven);
    requestAnimationFrame(() => {
        performance.mark("trulimek-first-frame");
        document.documentElement.dataset.ready = "1";
    });
};
