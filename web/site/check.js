// The checker's page, joined to the checker module's glue after shared.js:
// a chosen maze through the checker, its report, and the maze as played with
// the shortest route drawn over it, 1:1 in CSS pixels, and each finding
// marked on it; "Hrát" plays it in the game's window.
(function () {
    const input = document.getElementById("Maze");
    const report = document.getElementById("Report");
    const route = document.getElementById("Route");
    const findings = document.getElementById("Findings");
    const play = document.getElementById("Play");
    let checked = null;

    // Every outcome, a refusal too, is the module's: its report and its
    // status, as the command-line checker gives them.
    async function check(file) {
        const verdict = Module.checkFile(await trulimekLoadFile(file));
        report.textContent = verdict.report;
        report.dataset.status = String(verdict.status);
        report.dataset.json = verdict.json;
        drawRoute(verdict);
        const json = JSON.parse(verdict.json);
        trulimekFindings.mark(findings, json, verdict.pixels);
        findings.style.display = route.hidden ? "none" : "";
        // A file the game refuses is played too: the game says why.
        checked = file;
        play.hidden = false;
    }
    play.addEventListener("click", async () => {
        if (checked)
            await trulimekHandover.play(checked.name, new Uint8Array(await checked.arrayBuffer()), "edit.html#play");
    });

    function drawRoute(verdict) {
        const width = verdict.width, height = verdict.height;
        route.hidden = width === 0 || height === 0;
        if (route.hidden)
            return;
        const scale = trulimekBackingScale(width, height);
        // One CSS pixel a pixel where the page has room; on a narrower
        // screen (a phone) the whole maze, scaled down to the page's width.
        route.style.width = width + "px";
        route.style.height = "auto";
        route.style.aspectRatio = width + " / " + height;
        route.width = Math.round(width * scale);
        route.height = Math.round(height * scale);
        trulimekDrawPixels(route.getContext("2d"), verdict.pixels.byteOffset, width, height, scale);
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
