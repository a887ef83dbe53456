// The editor's page (edit.html): a picture drawn with the tools (tools/)
// over one history, the checker's verdict on it after every stroke
// (checker.js, in a worker), and the ways out: Hrát plays it in the game's
// window, Uložit saves the BMP file, Sdílet puts it in the address. The
// drawing and its history are kept while the game is played.
(function () {
    const byId = (id) => document.getElementById(id);
    const largestSide = 8192;
    const tools = {
        pencil: new TrulimekPencil("pencil", "wall"),
        line: new TrulimekLine("line", "wall"),
        rectangle: new TrulimekRectangle("rectangle", "wall"),
        fill: new TrulimekFill("fill", "wall"),
        eraser: new TrulimekPencil("eraser", "floor"),
        start: new TrulimekPencil("start", "start"),
        finish: new TrulimekPencil("finish", "finish"),
    };
    const pickers = { wall: byId("WallColor"), start: byId("StartColor"), finish: byId("FinishColor"),
                      floor: byId("FloorColor") };
    const colors = {};
    for (const [name, picker] of Object.entries(pickers))
        colors[name] = picker.value.toUpperCase();

    let picture = null, history = null, stroke = null;
    const checker = new TrulimekChecker(showVerdict);
    const view = new TrulimekView(byId("Viewport"), { press, move, release, cancel });

    function showMessage(text) {
        const box = byId("MessageBox");
        box.querySelector(".text").textContent = text;
        box.showModal();
    }

    // ---- the picture and its history

    function use(next, steps) {
        picture = next;
        history = new TrulimekHistory(picture, steps);
        view.show(picture);
        byId("NewWidth").value = picture.width;
        byId("NewHeight").value = picture.height;
        changed(false);
    }
    function newPicture(width, height) {
        const p = new TrulimekPicture(width, height);
        p.words.fill(TrulimekPicture.word(colors.floor));
        // A closed border of wall, the key pixels in it.
        const wall = TrulimekPicture.word(colors.wall);
        p.line(0, 0, width - 1, 0, 1, wall);
        p.line(width - 1, 0, width - 1, height - 1, 1, wall);
        p.line(width - 1, height - 1, 0, height - 1, 1, wall);
        p.line(0, height - 1, 0, 0, 1, wall);
        setKeyPixels(p);
        use(p);
    }
    // The first three pixels of the top row tell the game the wall, start
    // and finish colours: they follow the pickers.
    function setKeyPixels(p) {
        p.set(0, 0, TrulimekPicture.word(colors.wall));
        p.set(1, 0, TrulimekPicture.word(colors.start));
        p.set(2, 0, TrulimekPicture.word(colors.finish));
    }
    // A picture decoded by the game's readers, its key pixels for colours.
    function opened(result) {
        if (result.error) {
            showMessage(result.error);
            return false;
        }
        if (result.width > largestSide || result.height > largestSide) {
            showMessage("The picture is " + result.width + " x " + result.height +
                        " pixels; the editor draws on pictures of at most " + largestSide + " pixels a side.");
            return false;
        }
        const p = new TrulimekPicture(result.width, result.height, new Uint32Array(result.pixels));
        if (p.width >= 3) {
            for (const [name, x] of [["wall", 0], ["start", 1], ["finish", 2]]) {
                colors[name] = TrulimekPicture.color(p.get(x, 0));
                pickers[name].value = colors[name].toLowerCase();
            }
        }
        use(p);
        return true;
    }

    // After every stroke, undo and redo: the checker's verdict on the new
    // picture, and the drawing kept.
    function changed(keep = true) {
        byId("Undo").disabled = history.undoSteps.length === 0;
        byId("Redo").disabled = history.redoSteps.length === 0;
        view.redraw();
        checker.check(picture);
        if (keep)
            keepSoon();
    }
    function showVerdict(verdict) {
        const report = byId("Report");
        report.textContent = verdict.report;
        report.dataset.status = String(verdict.status);
        report.dataset.json = verdict.json;
        view.showVerdict(JSON.parse(verdict.json), verdict.route, new Uint8Array(verdict.pixels || 0));
        document.documentElement.dataset.checks = String(Number(document.documentElement.dataset.checks || 0) + 1);
    }

    // ---- strokes, from the view

    function press(x, y) {
        const tool = tools[document.querySelector("input[name=tool]:checked").value];
        const size = Math.max(1, Math.min(64, Math.floor(Number(byId("BrushWidth").value)) || 1));
        stroke = { tool, picture, history, size, word: TrulimekPicture.word(colors[tool.colorOf]) };
        tool.press(stroke, x, y);
        view.redraw();
    }
    function move(x, y) {
        if (!stroke)
            return;
        stroke.tool.move(stroke, x, y);
        view.redraw();
    }
    function release(x, y) {
        if (!stroke)
            return;
        stroke.tool.release(stroke, x, y);
        stroke = null;
        endStroke();
    }
    function cancel() {
        if (!stroke)
            return;
        stroke = null;
        const area = picture.takeChanged();
        if (area)
            picture.copyFrom(history.original, area);
        picture.takeChanged();
        view.redraw();
    }
    function endStroke() {
        setKeyPixels(picture);
        if (history.record(picture.takeChanged()))
            changed();
    }

    // ---- keeping the drawing while the game is played

    let keepTimer = 0;
    function keepSoon() {
        clearTimeout(keepTimer);
        keepTimer = setTimeout(keep, 500);
    }
    function keep() {
        clearTimeout(keepTimer);
        return trulimekHandover.put("drawing", { width: picture.width, height: picture.height,
                                                 words: picture.words, colors, steps: history.steps() });
    }
    async function restore() {
        const kept = await trulimekHandover.get("drawing");
        if (!kept)
            return false;
        Object.assign(colors, kept.colors);
        for (const [name, picker] of Object.entries(pickers))
            picker.value = colors[name].toLowerCase();
        use(new TrulimekPicture(kept.width, kept.height, kept.words), kept.steps);
        return true;
    }

    // ---- the ways out

    async function bmp() {
        const file = await checker.bmp(picture);
        if (file.error)
            showMessage(file.error);
        return file.bytes;
    }
    byId("Save").addEventListener("click", async () => {
        const bytes = await bmp();
        if (!bytes)
            return;
        const a = document.createElement("a");
        a.href = URL.createObjectURL(new Blob([bytes], { type: "image/bmp" }));
        a.download = "labyrint.bmp";
        a.click();
        setTimeout(() => URL.revokeObjectURL(a.href), 1000);
    });
    byId("Play").addEventListener("click", async () => {
        const bytes = await bmp();
        if (!bytes)
            return;
        await keep();
        await trulimekHandover.play("labyrint.bmp", bytes, "edit.html");
    });
    byId("Share").addEventListener("click", async () => {
        const shared = byId("Shared");
        const code = await checker.code(picture);
        const made = code.error ? code : await trulimekMazeCode.fragmentOf(code.bytes);
        if (made.error) {
            shared.hidden = true;
            showMessage(made.error);
            return;
        }
        ignoreHash = made.fragment;
        window.history.replaceState(null, "", made.fragment);
        byId("SharedGame").href = "index.html" + made.fragment;
        byId("SharedEditor").href = "edit.html" + made.fragment;
        byId("SharedLength").textContent = String(made.fragment.length);
        shared.hidden = false;
    });

    // ---- the undo buttons, the zoom, the colours, a new picture, a file

    byId("Undo").addEventListener("click", () => history.undo() && changed());
    byId("Redo").addEventListener("click", () => history.redo() && changed());
    document.addEventListener("keydown", (e) => {
        if (!(e.ctrlKey || e.metaKey) || e.target.tagName === "INPUT" && e.target.type !== "radio")
            return;
        const key = e.key.toLowerCase();
        if (key === "z" || key === "y") {
            e.preventDefault();
            if ((key === "z" && !e.shiftKey ? history.undo() : history.redo()))
                changed();
        }
    });
    byId("ZoomIn").addEventListener("click", () => view.setZoom(view.zoom + 1));
    byId("ZoomOut").addEventListener("click", () => view.setZoom(view.zoom - 1));
    for (const [name, picker] of Object.entries(pickers)) {
        picker.addEventListener("change", () => {
            const to = picker.value.toUpperCase();
            picture.recolour(TrulimekPicture.word(colors[name]), TrulimekPicture.word(to));
            colors[name] = to;
            endStroke();
        });
    }
    byId("NewPicture").addEventListener("click", () => {
        const w = Math.floor(Number(byId("NewWidth").value)), h = Math.floor(Number(byId("NewHeight").value));
        if (!(w >= 3 && h >= 1 && w <= largestSide && h <= largestSide)) {
            showMessage("A picture is 3 to " + largestSide + " pixels wide and 1 to " + largestSide + " pixels high.");
            return;
        }
        newPicture(w, h);
    });
    byId("GeneratedSize").addEventListener("click", () => {
        byId("NewWidth").value = 640;
        byId("NewHeight").value = 480;
    });
    async function openFile(file) {
        if (file)
            opened(await checker.open(file.name, new Uint8Array(await file.arrayBuffer())));
    }
    byId("OpenFile").addEventListener("change", () => {
        const input = byId("OpenFile");
        const file = input.files && input.files[0];
        input.value = "";
        openFile(file);
    });
    document.addEventListener("dragover", (e) => e.preventDefault());
    document.addEventListener("drop", (e) => {
        e.preventDefault();
        openFile(e.dataTransfer && e.dataTransfer.files[0]);
    });

    // ---- what the address gives: a shared maze (#maze=), a maze handed
    // over by the checker (#play), or else the drawing kept

    let ignoreHash = "";
    async function openGiven() {
        const given = await trulimekMazeCode.given();
        if (given) {
            if (given.error)
                showMessage(given.error);
            return given.error ? false : opened(await checker.openCode(given.code));
        }
        if (location.hash === "#play") {
            const handed = await trulimekHandover.get("play");
            return handed ? opened(await checker.open(handed.name, handed.bytes)) : false;
        }
        return false;
    }
    window.addEventListener("hashchange", () => {
        if (location.hash !== ignoreHash)
            openGiven();
    });
    (async () => {
        if (!await openGiven() && !await restore())
            newPicture(640, 480);
        document.documentElement.dataset.ready = "1";
    })();
})();
