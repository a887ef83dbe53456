// The page's side of the game, appended to the module's glue so that the
// page loads one script. The window's parts keep their desktop names. The
// window itself runs in the module: this forwards the browser's events to it
// and draws what its hooks report, nothing more.
"use strict";

(function () {
    const byId = (id) => document.getElementById(id);
    const form = byId("Form1");
    const label = byId("Label3");
    const image = byId("Image1");
    const chooser = byId("OpenDialog1");
    const box = byId("MessageBox");

    let ready = false;
    let ended = false;
    let opening = false;

    // ---- What takes input: as on the desktop, nothing while an Open is
    // reading its file or a box is open; the stopwatch's ticks go on.
    function takesInput() {
        return ready && !ended && !opening && !box.open;
    }

    // ---- Message boxes: modal, one at a time, as the desktop's are.
    const queue = [];
    function showBox(caption, message, isError) {
        queue.push({ caption, message, isError });
        if (queue.length === 1)
            openNextBox();
    }
    function openNextBox() {
        const next = queue[0];
        box.querySelector(".caption").textContent = next.caption;
        box.querySelector(".text").textContent = next.message;
        box.classList.toggle("error", next.isError);
        box.showModal();
        placeBox();
        box.querySelector("button").focus();
    }
    // Over the game, not in the middle of a long page: centred on the
    // window's part in view, and whole on the screen.
    function placeBox() {
        if (!box.open)
            return;
        const root = document.documentElement;
        const f = form.getBoundingClientRect();
        const inView = (low, high, room) => [Math.max(0, low), Math.min(room, high)];
        const [left, right] = inView(f.left, f.right, root.clientWidth);
        const [top, bottom] = inView(f.top, f.bottom, root.clientHeight);
        const place = (low, high, size, room) =>
            Math.max(0, Math.min(room - size, Math.round((low + high - size) / 2)));
        box.style.left = place(left, right, box.offsetWidth, root.clientWidth) + "px";
        box.style.top = place(top, bottom, box.offsetHeight, root.clientHeight) + "px";
    }
    box.addEventListener("close", () => {
        queue.shift();
        if (queue.length > 0)
            openNextBox();
    });

    // ---- Label3.
    function cssColor(tcolor) {
        const r = tcolor & 0xff, g = (tcolor >> 8) & 0xff, b = (tcolor >> 16) & 0xff;
        return "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
    }

    // ---- Timer1: ticks every period while the module has it on; the
    // module says so only when the flag really changes, so enabling a
    // running timer does not restart its period.
    //
    // A hidden tab gets its timers slowed to one a second or less; the ticks
    // missed meanwhile, counted by the clock, are delivered at the next one,
    // so a run goes on counting in a background tab as it does on the
    // desktop behind other windows.
    let interval = 0;
    let period = 100;
    let hiddenAt = 0;
    let ticksWhileHidden = 0;
    function tick() {
        let count = 1;
        if (hiddenAt) {
            const due = Math.floor((performance.now() - hiddenAt) / period);
            count = Math.max(1, due - ticksWhileHidden);
            ticksWhileHidden += count;
            if (!document.hidden)
                hiddenAt = 0;
        }
        for (let i = 0; i < count && interval; ++i)
            Module.tick();
    }
    function setTimer(on, ms) {
        if (on && !interval && !ended) {
            period = ms;
            interval = setInterval(tick, period);
            hiddenAt = document.hidden ? performance.now() : 0;
            ticksWhileHidden = 0;
        } else if (!on && interval) {
            clearInterval(interval);
            interval = 0;
        }
    }
    document.addEventListener("visibilitychange", () => {
        if (document.hidden && interval) {
            hiddenAt = performance.now();
            ticksWhileHidden = 0;
        }
    });

    // ---- Fitting the window to the screen. Where the window does not fit
    // the visible area, or on a touch screen, it is drawn at `scale` CSS
    // pixels per pixel of the window, all of it as one: a whole number of
    // device pixels per picture pixel where one fits, so the maze stays
    // crisp and its pixels square; below one, as large as fits. On a touch
    // screen the strip is laid out apart, its buttons a finger tall, and the
    // maze may grow to fill the screen. Pointer positions go to the module
    // with the scale, which takes them back to picture pixels.
    const pageMargin = 8;
    const stripWidth = 241; // the right edge of Button3
    const buttonHeight = 21;
    const fingerHeight = 44;
    const coarse = window.matchMedia("(pointer: coarse)");
    let fit = { scale: 1, across: 1, down: 1, strip: 25, font: 1 };
    function fitWindow(client) {
        const dpr = window.devicePixelRatio || 1;
        const root = document.documentElement;
        const roomWidth = Math.max(1, root.clientWidth - 2 * pageMargin);
        const roomHeight = Math.max(1, root.clientHeight - 2 * pageMargin);
        const crisp = (largest) => {
            const devicePixels = Math.floor(largest * dpr + 1e-9);
            return devicePixels >= 1 ? devicePixels / dpr : largest;
        };
        if (!coarse.matches) {
            // At a density that is no whole number (1.25, 1.5), a picture
            // pixel 1:1 in CSS pixels would cover a fraction of device
            // pixels, and an unsmoothed picture loses rows: the whole number
            // of device pixels nearest to one CSS pixel is taken instead.
            const whole = Math.max(1, Math.round(dpr)) / dpr;
            const largest = Math.min(roomWidth / client.width, roomHeight / Math.max(1, client.height));
            const scale = largest >= whole ? whole : crisp(largest);
            return { scale, across: scale, down: scale, strip: client.strip * scale, font: scale };
        }
        const down = fingerHeight / buttonHeight;
        const strip = fingerStrip(client.strip);
        const across = Math.min(down, roomWidth / stripWidth);
        const mazeHeight = Math.max(1, client.height - client.strip);
        const scale = crisp(Math.min(roomWidth / client.width, Math.max(1, roomHeight - strip) / mazeHeight));
        // The captions a little smaller than the strip's width allows, so
        // "Nápověda" keeps room on each side whatever the face.
        return { scale, across, down, strip, font: 0.85 * Math.min(across, down) };
    }
    // The strip's height on a touch screen: its buttons a finger tall, in
    // whole device pixels.
    function fingerStrip(strip) {
        const dpr = window.devicePixelRatio || 1;
        return Math.ceil(strip * (fingerHeight / buttonHeight) * dpr) / dpr;
    }
    function sameFit(a, b) {
        return a.scale === b.scale && a.across === b.across && a.down === b.down && a.strip === b.strip &&
               a.font === b.font;
    }

    // ---- Form1 and Image1: the client size the module gives, fitted to
    // the screen; the canvas's backing store at the screen's density, or a
    // whole number of its pixels per picture pixel, scaled without
    // smoothing, so the maze stays crisp.
    let client = { width: form.clientWidth, height: form.clientHeight, strip: 0 };
    let iconBitmap = null;
    let pictureChanged = false;
    function backingScale(width, height) {
        if (fit.scale === 1)
            return trulimekBackingScale(width, height);
        const devicePixels = fit.scale * (window.devicePixelRatio || 1);
        const wanted = devicePixels >= 1 ? Math.round(devicePixels) : 1;
        return Math.min(wanted, trulimekLargestSide / Math.max(width, 1), trulimekLargestSide / Math.max(height, 1),
                        Math.sqrt(trulimekLargestArea / Math.max(width * height, 1)));
    }
    function layout() {
        fit = fitWindow(client);
        const width = client.width, height = Math.max(0, client.height - client.strip);
        form.style.setProperty("--s", fit.scale);
        form.style.setProperty("--sx", fit.across);
        form.style.setProperty("--sy", fit.down);
        form.style.setProperty("--strip", fit.strip + "px");
        form.style.setProperty("--sf", fit.font);
        form.style.width = Math.max(width * fit.scale, stripWidth * fit.across) + "px";
        form.style.height = fit.strip + height * fit.scale + "px";
        const scale = backingScale(width, height);
        image.style.width = width * fit.scale + "px";
        image.style.height = height * fit.scale + "px";
        image.width = Math.round(width * scale);
        image.height = Math.round(height * scale);
        placeMazeList();
        return scale;
    }
    function draw() {
        drawnAt = window.devicePixelRatio;
        const scale = layout();
        const ctx = image.getContext("2d");
        ctx.imageSmoothingEnabled = false;
        ctx.clearRect(0, 0, image.width, image.height);
        const picture = Module.picture();
        if (pictureChanged) {
            pictureChanged = false;
            iconBitmap = null;
            if (picture.kind === 1)
                decodeIcon(picture.fileBytes.slice());
        }
        if (picture.kind === 0 && picture.width > 0 && picture.height > 0) {
            trulimekDrawPixels(ctx, picture.pixels.byteOffset, picture.width, picture.height, scale);
        } else if (picture.kind === 1 && iconBitmap) {
            ctx.drawImage(iconBitmap, 0, 0, picture.width * scale, picture.height * scale);
        }
        // A metafile draws nothing: the window's face shows through.
    }
    // An icon is drawn by the browser, once it has decoded it.
    async function decodeIcon(bytes) {
        try {
            const decoded = await createImageBitmap(new Blob([bytes], { type: "image/x-icon" }));
            if (!pictureChanged) {
                iconBitmap = decoded;
                draw();
            }
        } catch (e) {
            // an icon the browser cannot draw shows nothing
        }
    }
    // What one event changed is drawn once, when the event is over.
    let drawPending = false;
    function scheduleDraw() {
        if (drawPending || !ready)
            return;
        drawPending = true;
        queueMicrotask(() => {
            drawPending = false;
            if (!ended)
                draw();
        });
    }
    // Zooming or moving to another screen changes the density, and turning
    // a phone or resizing the browser the room: the window is fitted again.
    let drawnAt = window.devicePixelRatio;
    function refit() {
        if (ready && !ended && (window.devicePixelRatio !== drawnAt || !sameFit(fit, fitWindow(client))))
            draw();
        placeBox();
    }
    window.addEventListener("resize", refit);
    coarse.addEventListener("change", refit);

    // ---- What the window reports.
    Module["page"] = {
        layout(width, height, strip) {
            client = { width, height, strip };
            scheduleDraw();
        },
        status(caption, color) {
            label.textContent = caption;
            label.style.backgroundColor = cssColor(color);
        },
        picture() {
            pictureChanged = true;
            scheduleDraw();
        },
        timer: setTimer,
        // The error box's caption is the program's name, as the desktop
        // forms it. The box is shown, not waited for.
        messageBox(text, caption, flags) {
            showBox(caption, text, (flags & 0x10) !== 0);
        },
        show() {
            ready = true;
            draw();
        },
        // A page cannot close a tab it did not open; where the browser keeps
        // it, the game ends on a plain page with the stopwatch stopped.
        closed(gameOver, playAgain) {
            ended = true;
            setTimer(false);
            window.close();
            const note = document.createElement("p");
            note.className = "form ended";
            note.id = "Ended";
            note.append(gameOver + " ");
            const again = document.createElement("a");
            again.href = location.pathname;
            again.textContent = playAgain;
            note.append(again);
            document.body.replaceChildren(note);
        },
    };

    // ---- Pointer: every position the browser saw is a move, the coalesced
    // ones included, as the desktop's moves are never merged. A mouse's
    // left-button press on the maze captures the pointer, so moves outside
    // the maze, and outside the browser's window, are reported while the
    // button is held. A finger or a pen has no hover: its press is also a
    // move there, then it is a held left button until it is lifted; a
    // second finger is ignored. A message box is modal, also to a pointer
    // the maze had captured.
    let held = null; // the finger or pen down on the maze
    function moveTo(e) {
        const rect = image.getBoundingClientRect();
        Module.pointerMove(e.clientX - rect.left, e.clientY - rect.top, fit.scale);
    }
    image.addEventListener("pointerdown", (e) => {
        if (!takesInput() || e.button !== 0)
            return;
        if (e.pointerType === "mouse") {
            image.setPointerCapture(e.pointerId);
            return;
        }
        if (held !== null || !e.isPrimary)
            return;
        held = e.pointerId;
        image.setPointerCapture(e.pointerId);
        moveTo(e);
    });
    image.addEventListener("pointermove", (e) => {
        if (!takesInput())
            return;
        if (e.pointerType !== "mouse" && (held !== null ? e.pointerId !== held : !e.isPrimary))
            return;
        const coalesced = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
        for (const move of coalesced.length ? coalesced : [e]) {
            moveTo(move);
            if (!takesInput())
                break;
        }
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
        image.addEventListener(type, (e) => {
            if (e.pointerId === held)
                held = null;
        });
    }
    image.addEventListener("contextmenu", (e) => e.preventDefault());

    // ---- Button1: the Open command. The browser's chooser cannot be waited
    // for, so the file is read first and the command runs on it after.
    async function open(file) {
        const buffer = Module.prepareFile(file.name, file.size);
        if (buffer)
            Module.fileRead(await trulimekReadInto(file, buffer));
        Module.click("Button1");
    }
    // The Open command on a file, from the chooser or from beside the window.
    async function openFile(file) {
        if (!file || ended || opening || !ready)
            return;
        opening = true;
        try {
            await open(file);
        } finally {
            opening = false;
            // How many Opens have run to their end, for whoever waits on one.
            document.documentElement.dataset.opens = String(Number(document.documentElement.dataset.opens || 0) + 1);
        }
    }
    chooser.addEventListener("change", () => {
        const file = chooser.files && chooser.files[0];
        chooser.value = ""; // the same file may be chosen again
        openFile(file);
    });
    // A cancelled chooser changes nothing.
    byId("Button1").addEventListener("click", () => {
        if (takesInput())
            chooser.click();
    });
    for (const name of ["Button2", "Button3"]) {
        byId(name).addEventListener("click", () => {
            if (takesInput())
                Module.click(name);
        });
    }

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

    // ---- Mazes beside the window: the samples, a new maze by its seed, a
    // dropped file. Each opens through the same Open command as a chosen file.
    function offerSamples() {
        for (const button of document.querySelectorAll("#Samples button")) {
            button.addEventListener("click", async () => {
                const path = button.dataset.maze;
                try {
                    const response = await fetch(path);
                    if (!response.ok)
                        throw new Error(response.statusText);
                    const blob = await response.blob();
                    await openFile(new File([blob], path.slice(path.lastIndexOf("/") + 1)));
                } catch (e) {
                    Module.showCannotOpen(path);
                }
            });
        }
    }

    // The list of mazes beside the window, or below it. Before a maze is
    // open it is what a visitor needs, and may run below the screen; once a
    // maze is open, the window has the screen: the list stays only where it
    // leaves nothing to scroll.
    function placeMazeList() {
        const aside = byId("Mazes");
        if (!aside)
            return;
        aside.classList.remove("no-room");
        const root = document.documentElement;
        const shown = Module.picture();
        const opened = shown.kind !== 0 || shown.width > 0;
        aside.classList.toggle("no-room", root.scrollWidth > root.clientWidth ||
                                          (opened && root.scrollHeight > root.clientHeight));
    }

    // The largest maze that fits the visible area beside (or, on a narrow
    // screen, below) the list of mazes, under the strip as it is drawn there
    // (a finger tall on a touch screen), so the window shows it whole at
    // one CSS pixel a pixel. Where the window beside the list could not hold
    // that strip (a tablet held upright), the maze takes the whole width:
    // the list gives way once a maze is open, as it does wherever it would
    // leave the page to scroll.
    function fittingMazeSize() {
        const aside = byId("Mazes");
        const besides = window.innerWidth >= 720 ? (aside.offsetWidth || 360) + 16 : 0;
        const strip = coarse.matches ? fingerStrip(client.strip) : client.strip;
        const stripAcross = coarse.matches ? stripWidth * fingerHeight / buttonHeight : stripWidth;
        const room = window.innerWidth - 2 * pageMargin - 2;
        const width = Math.max(244, Math.min(1600, room - besides >= stripAcross ? room - besides : room));
        const height = Math.max(120, Math.min(1000, Math.floor(window.innerHeight - 2 * pageMargin - 2 - strip)));
        return { width, height };
    }
    // A finger covers the maze where it plays and cannot follow a passage as
    // narrow as a mouse can: on a touch screen a new maze has corridors
    // twice the generator's usual 12 pixels (the picture is drawn about one
    // CSS pixel a pixel there). The address keeps the width, so the same
    // address gives the same maze on every screen.
    const fingerCorridor = 24;
    function openNewMaze(seed, size, corridor) {
        const maze = Module.generateMaze(seed, size.width, size.height, corridor);
        if (maze.error) {
            Module.showError(maze.error);
            return;
        }
        const file = new File([maze.bytes.slice()], "labyrint-" + maze.seed + ".bmp");
        byId("MazeSeed").textContent = "seed " + maze.seed;
        const address = "?maze=" + maze.seed + "&size=" + maze.width + "x" + maze.height +
                        (corridor ? "&corridor=" + corridor : "");
        history.replaceState(null, "", address);
        openFile(file);
    }
    function offerNewMazes() {
        byId("NewMaze").addEventListener("click", () => {
            const seed = crypto.getRandomValues(new Uint32Array(1))[0];
            openNewMaze(String(seed), fittingMazeSize(), coarse.matches ? String(fingerCorridor) : "");
        });
        // ?maze=SEED (and &size=WxH and &corridor=N as written there) opens
        // that maze.
        const query = new URLSearchParams(location.search);
        const seed = query.get("maze");
        if (seed !== null) {
            const given = /^(\d+)x(\d+)$/.exec(query.get("size") || "");
            openNewMaze(seed, given ? { width: Number(given[1]), height: Number(given[2]) } : fittingMazeSize(),
                        query.get("corridor") || "");
        }
    }

    function acceptDroppedFiles() {
        const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files");
        document.addEventListener("dragover", (e) => {
            if (!carriesFiles(e))
                return;
            e.preventDefault();
            e.dataTransfer.dropEffect = "copy";
            document.body.classList.add("dropping");
        });
        document.addEventListener("dragleave", (e) => {
            if (!e.relatedTarget)
                document.body.classList.remove("dropping");
        });
        document.addEventListener("drop", (e) => {
            document.body.classList.remove("dropping");
            if (!carriesFiles(e))
                return;
            e.preventDefault();
            openFile(e.dataTransfer.files[0]);
        });
    }

    Module["onRuntimeInitialized"] = () => {
        Module.start();
        offerSamples();
        acceptDroppedFiles();
        offerNewMazes();
        window.addEventListener("resize", placeMazeList);
        requestAnimationFrame(() => {
            performance.mark("trulimek-first-frame");
            document.documentElement.dataset.ready = "1";
        });
    };
})();

// ---- Offline: a worker keeps the game's files (sw.js, written by the
// build), so the page installs on a phone's home screen and plays with no
// network. Without one the page works as before. A page the worker already
// keeps asks for a new build at once on every visit, rather than when the
// browser gets round to it, so a new build replaces the kept one on the next
// visit.
if ("serviceWorker" in navigator) {
    const kept = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.register("sw.js")
        .then((registration) => kept ? registration.update() : undefined)
        .catch(() => {});
}
