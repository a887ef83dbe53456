// Offline: a worker keeps the game's files (sw.js, written by the build), so
// the page installs on a phone's home screen and plays with no network.
// Without one the page works as before. A page the worker already keeps asks
// for a new build at once on every visit, rather than when the browser gets
// round to it, so a new build replaces the kept one on the next visit.
if ("serviceWorker" in navigator) {
    const kept = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.register("sw.js")
        .then((registration) => kept ? registration.update() : undefined)
        .catch(() => {});
}
