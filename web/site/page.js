// The page's side of the game, appended to the module's glue so that the
// page loads one script. The window's parts keep their desktop names; every
// rule runs in the module, and this only forwards events and draws.
"use strict";

(function () {
    const byId = (id) => document.getElementById(id);
    const form = byId("Form1");
    const label = byId("Label3");
    const image = byId("Image1");
    const chooser = byId("OpenDialog1");
    const box = byId("MessageBox");

    // The desktop takes a nominal frame of 6 x 25 pixels off the window's
    // outer size, and never lets the window get narrower than its buttons.
    const frameWidth = 6;
    const frameHeight = 25;
    const stripHeight = 25;
    const narrowest = 241;
    const tickMs = 100;

    let ready = false;
    let ended = false;
    let opening = false;

    const call = (name, ...args) => Module.ccall(name, "number", args.map((a) => typeof a === "string" ? "string" : "number"), args);
    const text = (name) => UTF8ToString(Module["_" + name]() >>> 0);

    // ---- Message boxes: modal, one at a time, as the desktop's are.
    const queue = [];
    function showBox(caption, message, isError) {
        return new Promise((resolve) => {
            queue.push({ caption, message, isError, resolve });
            if (queue.length === 1)
                openNextBox();
        });
    }
    function openNextBox() {
        const next = queue[0];
        box.querySelector(".caption").textContent = next.caption;
        box.querySelector(".text").textContent = next.message;
        box.classList.toggle("error", next.isError);
        box.showModal();
        box.querySelector("button").focus();
    }
    box.addEventListener("close", () => {
        const done = queue.shift();
        if (done)
            done.resolve();
        if (queue.length > 0)
            openNextBox();
    });
    // The error box's caption is the program's name, as the desktop forms it.
    const showError = (message) => showBox("trulimek", message, true);
    const showWaitingError = () => showError(text("trulimekMessage"));

    // ---- Label3.
    function cssColor(tcolor) {
        const r = tcolor & 0xff, g = (tcolor >> 8) & 0xff, b = (tcolor >> 16) & 0xff;
        return "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
    }
    function showStatus() {
        label.textContent = text("trulimekCaption");
        label.style.backgroundColor = cssColor(_trulimekColor() >>> 0);
    }

    // ---- Timer1: ticks every 100 ms while the module says it is on; the
    // module calls back only when the flag really changes, so enabling a
    // running timer does not restart its period.
    //
    // A hidden tab gets its timers slowed to one a second or less; the ticks
    // missed meanwhile, counted by the clock, are delivered at the next one,
    // so a run goes on counting in a background tab as it does on the
    // desktop behind other windows.
    let interval = 0;
    let hiddenAt = 0;
    let ticksWhileHidden = 0;
    function tick() {
        let count = 1;
        if (hiddenAt) {
            const due = Math.floor((performance.now() - hiddenAt) / tickMs);
            count = Math.max(1, due - ticksWhileHidden);
            ticksWhileHidden += count;
            if (!document.hidden)
                hiddenAt = 0;
        }
        for (let i = 0; i < count && interval; ++i)
            _trulimekTick();
        showStatus();
    }
    Module["onTimerChanged"] = (on) => {
        if (on && !interval && !ended) {
            interval = setInterval(tick, tickMs);
            hiddenAt = document.hidden ? performance.now() : 0;
            ticksWhileHidden = 0;
        } else if (!on && interval) {
            clearInterval(interval);
            interval = 0;
        }
    };
    document.addEventListener("visibilitychange", () => {
        if (document.hidden && interval) {
            hiddenAt = performance.now();
            ticksWhileHidden = 0;
        }
    });

    // ---- Image1: the picture 1:1 in CSS pixels, the canvas's backing store
    // at the screen's density and scaled without smoothing, so the maze stays
    // crisp and pointer positions stay picture pixels.
    let iconBitmap = null;
    function layout() {
        const clientWidth = Math.max(narrowest, _trulimekFormWidth() - frameWidth);
        const clientHeight = Math.max(stripHeight, _trulimekFormHeight() - frameHeight);
        form.style.width = clientWidth + "px";
        form.style.height = clientHeight + "px";
        const width = clientWidth, height = clientHeight - stripHeight;
        const scale = trulimekBackingScale(width, height);
        image.style.width = width + "px";
        image.style.height = height + "px";
        image.width = Math.round(width * scale);
        image.height = Math.round(height * scale);
        return scale;
    }
    function draw() {
        drawnAt = window.devicePixelRatio;
        const scale = layout();
        const ctx = image.getContext("2d");
        ctx.imageSmoothingEnabled = false;
        ctx.clearRect(0, 0, image.width, image.height);
        const kind = _trulimekPictureKind();
        const width = _trulimekPictureWidth(), height = _trulimekPictureHeight();
        if (kind === 0 && width > 0 && height > 0) {
            trulimekDrawPixels(ctx, _trulimekPixels() >>> 0, width, height, scale);
        } else if (kind === 1 && iconBitmap) {
            ctx.drawImage(iconBitmap, 0, 0, width * scale, height * scale);
        }
        // A metafile draws nothing: the window's face shows through.
    }
    // Zooming or moving to another screen changes the density: the backing
    // store follows.
    let drawnAt = window.devicePixelRatio;
    window.addEventListener("resize", () => {
        if (ready && !ended && window.devicePixelRatio !== drawnAt)
            draw();
    });
    async function decodeIcon() {
        iconBitmap = null;
        if (_trulimekPictureKind() !== 1)
            return;
        const bytes = HEAPU8.slice(_trulimekFileBytes() >>> 0, (_trulimekFileBytes() >>> 0) + (_trulimekFileSize() >>> 0));
        try {
            iconBitmap = await createImageBitmap(new Blob([bytes], { type: "image/x-icon" }));
        } catch (e) {
            iconBitmap = null; // an icon the browser cannot draw shows nothing
        }
    }

    // ---- Pointer: one move per event. A left-button press on the maze
    // captures the pointer, so moves outside the maze, and outside the
    // browser's window, are reported while the button is held.
    image.addEventListener("pointerdown", (e) => {
        if (e.button === 0 && !opening)
            image.setPointerCapture(e.pointerId);
    });
    image.addEventListener("pointermove", (e) => {
        // A message box is modal, also to a pointer the maze had captured.
        if (!ready || ended || opening || box.open)
            return;
        const rect = image.getBoundingClientRect();
        const failed = _trulimekPointerMove(e.clientX - rect.left, e.clientY - rect.top);
        showStatus();
        if (failed)
            showWaitingError();
    });
    image.addEventListener("contextmenu", (e) => e.preventDefault());

    // ---- Button1: the Open command.
    // The box is shown, not waited for: the Open has ended at its failure.
    const fail = () => { showWaitingError(); };
    async function open(file) {
        const name = file.name;
        if (call("trulimekChooseReader", name))
            return fail();
        const size = file.size;
        const buffer = _trulimekFileBuffer(size) >>> 0;
        if (!buffer)
            return fail();
        if (!(await trulimekReadInto(file, buffer))) {
            call("trulimekCannotRead", name);
            return fail();
        }
        const changesBefore = _trulimekPictureChanges();
        const failed = call("trulimekOpen", name, buffer, size);
        const message = failed ? text("trulimekMessage") : "";
        if (_trulimekPictureChanges() !== changesBefore) {
            await decodeIcon();
            draw();
        }
        showStatus();
        if (failed)
            showError(message);
    }
    chooser.addEventListener("change", async () => {
        const file = chooser.files && chooser.files[0];
        chooser.value = ""; // the same file may be chosen again
        if (!file || ended)
            return;
        opening = true;
        try {
            await open(file);
        } finally {
            opening = false;
            // How many Opens have run to their end, for whoever waits on one.
            document.documentElement.dataset.opens = String(Number(document.documentElement.dataset.opens || 0) + 1);
        }
    });
    // A cancelled chooser changes nothing.
    byId("Button1").addEventListener("click", () => {
        if (ready && !opening && !ended)
            chooser.click();
    });

    // ---- Button2: help.
    byId("Button2").addEventListener("click", () => {
        if (ready && !ended)
            showBox(text("trulimekHelpCaption"), text("trulimekHelpText"), false);
    });

    // ---- Button3: the end. A page cannot close a tab it did not open; where
    // the browser keeps it, the game ends on a plain page with the
    // stopwatch stopped.
    byId("Button3").addEventListener("click", () => {
        if (ended)
            return;
        _trulimekClose();
        ended = true;
        window.close();
        // Still here: the browser keeps tabs it did not let the page open.
        const note = document.createElement("p");
        note.className = "form ended";
        note.id = "Ended";
        note.append("Konec hry. ");
        const again = document.createElement("a");
        again.href = location.pathname;
        again.textContent = "Hrát znovu";
        note.append(again);
        document.body.replaceChildren(note);
    });

    // Tab goes round the three buttons, as in the desktop window, rather
    // than on into the browser.
    const buttons = ["Button1", "Button2", "Button3"].map(byId);
    form.addEventListener("keydown", (e) => {
        if (e.key !== "Tab" || e.altKey || e.ctrlKey || e.metaKey)
            return;
        const at = buttons.indexOf(document.activeElement);
        const next = (at < 0 ? 0 : at + (e.shiftKey ? buttons.length - 1 : 1)) % buttons.length;
        e.preventDefault();
        buttons[next].focus();
    });

    Module["onRuntimeInitialized"] = () => {
        ready = true;
        draw();
        showStatus();
        requestAnimationFrame(() => {
            performance.mark("trulimek-first-frame");
            document.documentElement.dataset.ready = "1";
        });
    };
})();
