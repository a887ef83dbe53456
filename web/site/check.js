// The checker's page, appended to the checker module's glue: a chosen maze
// through the checker, its report, and the maze as played with the shortest
// route drawn over it, 1:1 in CSS pixels.
"use strict";

(function () {
    const input = document.getElementById("Maze");
    const report = document.getElementById("Report");
    const route = document.getElementById("Route");

    // Every outcome, a refusal too, is the module's: its report and its
    // status, as the command-line checker gives them.
    async function check(file) {
        const name = file.name, size = file.size;
        const buffer = Module.ccall("trulimekFileBuffer", "number", ["string", "number"], [name, size]) >>> 0;
        // Without a buffer, the module's refusal is waiting.
        let status = 2;
        if (buffer && await trulimekReadInto(file, buffer)) {
            status = Module.ccall("trulimekCheck", "number", ["string", "number", "number"], [name, buffer, size]);
        } else if (buffer) {
            _free(buffer);
            status = Module.ccall("trulimekCannotRead", "number", ["string"], [name]);
        }
        report.textContent = UTF8ToString(_trulimekReport() >>> 0);
        report.dataset.status = String(status);
        report.dataset.json = UTF8ToString(_trulimekReportJson() >>> 0);
        drawRoute();
    }

    function drawRoute() {
        const width = _trulimekPictureWidth(), height = _trulimekPictureHeight();
        route.hidden = width === 0 || height === 0;
        if (route.hidden)
            return;
        const scale = trulimekBackingScale(width, height);
        route.style.width = width + "px";
        route.style.height = height + "px";
        route.width = Math.round(width * scale);
        route.height = Math.round(height * scale);
        trulimekDrawPixels(route.getContext("2d"), _trulimekPixels() >>> 0, width, height, scale);
    }

    input.addEventListener("change", async () => {
        const file = input.files && input.files[0];
        input.value = "";
        if (file)
            await check(file);
    });
    Module["onRuntimeInitialized"] = () => {
        input.disabled = false;
        document.documentElement.dataset.ready = "1";
    };
})();
