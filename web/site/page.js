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
        box.querySelector("button").focus();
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

    // ---- Form1 and Image1: the client size the module gives, the picture
    // 1:1 in CSS pixels, the canvas's backing store at the screen's density
    // and scaled without smoothing, so the maze stays crisp and pointer
    // positions stay picture pixels.
    let client = { width: form.clientWidth, height: form.clientHeight, strip: 0 };
    let iconBitmap = null;
    let pictureChanged = false;
    function layout() {
        form.style.width = client.width + "px";
        form.style.height = client.height + "px";
        const width = client.width, height = Math.max(0, client.height - client.strip);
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
    // Zooming or moving to another screen changes the density: the backing
    // store follows.
    let drawnAt = window.devicePixelRatio;
    window.addEventListener("resize", () => {
        if (ready && !ended && window.devicePixelRatio !== drawnAt)
            draw();
    });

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
        Module.pointerMove(e.clientX - rect.left, e.clientY - rect.top);
    });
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
        if (ready && !opening && !ended)
            chooser.click();
    });
    for (const name of ["Button2", "Button3"]) {
        byId(name).addEventListener("click", () => {
            if (ready && !ended)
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
                    showBox("Trulimek! ", "Cannot open file " + path, true);
                }
            });
        }
    }

    // The largest maze that fits the visible area beside (or, on a narrow
    // screen, below) the list of mazes.
    function fittingMazeSize() {
        const aside = byId("Mazes");
        const besides = window.innerWidth >= 720 ? aside.offsetWidth + 16 : 0;
        const width = Math.max(244, Math.min(1600, window.innerWidth - 16 - 2 - besides));
        const height = Math.max(120, Math.min(1000, window.innerHeight - 16 - 2 - 25));
        return { width, height };
    }
    function openNewMaze(seed, size) {
        const maze = Module.generateMaze(seed, size.width, size.height);
        if (maze.error) {
            showBox("Trulimek! ", maze.error, true);
            return;
        }
        const file = new File([maze.bytes.slice()], "labyrint-" + maze.seed + ".bmp");
        byId("MazeSeed").textContent = "seed " + maze.seed;
        const address = "?maze=" + maze.seed + "&size=" + maze.width + "x" + maze.height;
        history.replaceState(null, "", address);
        openFile(file);
    }
    function offerNewMazes() {
        byId("NewMaze").addEventListener("click", () => {
            const seed = crypto.getRandomValues(new Uint32Array(1))[0];
            openNewMaze(String(seed), fittingMazeSize());
        });
        // ?maze=SEED (and &size=WxH as written there) opens that maze.
        const query = new URLSearchParams(location.search);
        const seed = query.get("maze");
        if (seed !== null) {
            const given = /^(\d+)x(\d+)$/.exec(query.get("size") || "");
            openNewMaze(seed, given ? { width: Number(given[1]), height: Number(given[2]) } : fittingMazeSize());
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
        requestAnimationFrame(() => {
            performance.mark("trulimek-first-frame");
            document.documentElement.dataset.ready = "1";
        });
    };
})();
