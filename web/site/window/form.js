// Form1 and Image1, and the hooks through which the window in the module
// reports what it shows (Module.page, called from web/src/Components.cpp).
// The client size the module gives is fitted to the screen; the canvas's
// backing store is at the screen's density, or a whole number of its pixels
// per picture pixel, scaled without smoothing, so the maze stays crisp.
const trulimekForm = (function () {
    const form = document.getElementById("Form1");
    const label = document.getElementById("Label3");
    const image = document.getElementById("Image1");

    let ready = false;
    let ended = false;
    let fit = { pictureScale: 1, stripWidthScale: 1, stripHeightScale: 1, stripHeight: 25, fontScale: 1 };
    let client = { width: form.clientWidth, height: form.clientHeight, stripHeight: 0 };
    let iconBitmap = null;
    let pictureChanged = false;
    const layoutListeners = [];
    const showListeners = [];

    function backingScale(width, height) {
        if (fit.pictureScale === 1)
            return trulimekBackingScale(width, height);
        const devicePixels = fit.pictureScale * trulimekDensity();
        const wanted = devicePixels >= 1 ? Math.round(devicePixels) : 1;
        return Math.min(wanted, trulimekLargestScale(width, height));
    }
    function layout() {
        fit = trulimekFit.fitWindow(client);
        const width = client.width, height = Math.max(0, client.height - client.stripHeight);
        form.style.setProperty("--picture-scale", fit.pictureScale);
        form.style.setProperty("--strip-width-scale", fit.stripWidthScale);
        form.style.setProperty("--strip-height-scale", fit.stripHeightScale);
        form.style.setProperty("--strip-height", fit.stripHeight + "px");
        form.style.setProperty("--font-scale", fit.fontScale);
        form.style.width = Math.max(width * fit.pictureScale, trulimekFit.stripWidth * fit.stripWidthScale) + "px";
        form.style.height = fit.stripHeight + height * fit.pictureScale + "px";
        const scale = backingScale(width, height);
        image.style.width = width * fit.pictureScale + "px";
        image.style.height = height * fit.pictureScale + "px";
        image.width = Math.round(width * scale);
        image.height = Math.round(height * scale);
        for (const listener of layoutListeners)
            listener();
        return scale;
    }
    function draw() {
        drawnAt = window.devicePixelRatio;
        const scale = layout();
        const ctx = image.getContext("2d");
        ctx.imageSmoothingEnabled = false;
        ctx.clearRect(0, 0, image.width, image.height);
        const picture = Module.picture();
        const kinds = Module.PictureKind;
        if (pictureChanged) {
            pictureChanged = false;
            iconBitmap = null;
            if (picture.kind === kinds.Icon)
                decodeIcon(picture.fileBytes.slice());
        }
        if (picture.kind === kinds.Bitmap && picture.width > 0 && picture.height > 0) {
            trulimekDrawPixels(ctx, picture.pixels.byteOffset, picture.width, picture.height, scale);
        } else if (picture.kind === kinds.Icon && iconBitmap) {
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
        if (ready && !ended &&
            (window.devicePixelRatio !== drawnAt || !trulimekFit.sameFit(fit, trulimekFit.fitWindow(client))))
            draw();
        trulimekBoxes.place();
    }
    window.addEventListener("resize", refit);
    trulimekFit.touchScreen.addEventListener("change", refit);
    // A resize may come before the new density shows, and a change of
    // density alone need not resize: the density's own query is watched
    // too, anew for each density.
    function watchDensity() {
        window.matchMedia(`(resolution: ${window.devicePixelRatio}dppx)`)
            .addEventListener("change", () => { refit(); watchDensity(); }, { once: true });
    }
    watchDensity();

    function cssColor(tcolor) {
        const r = tcolor & 0xff, g = (tcolor >> 8) & 0xff, b = (tcolor >> 16) & 0xff;
        return "#" + [r, g, b].map((v) => v.toString(16).padStart(2, "0")).join("");
    }

    Module["page"] = {
        layout(clientWidth, clientHeight, stripHeight) {
            client = { width: clientWidth, height: clientHeight, stripHeight };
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
        timer: trulimekTimer.set,
        // The error box's caption is the program's name, as the desktop
        // forms it. The box is shown, not waited for.
        messageBox(text, caption, flags) {
            const isError = (flags & Module.MessageBoxFlags.MB_ICONERROR.value) !== 0;
            trulimekBoxes.show(caption, text, isError);
        },
        show() {
            ready = true;
            draw();
            for (const listener of showListeners)
                listener();
        },
        // A page cannot close a tab it did not open; where the browser keeps
        // it, the game ends on a plain page with the stopwatch stopped.
        closed(gameOver, playAgain) {
            ended = true;
            trulimekTimer.end();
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

    return {
        image,
        isReady: () => ready,
        hasEnded: () => ended,
        // The window's client and its fit as last laid out.
        client: () => client,
        fit: () => fit,
        // Called at every layout, once the window has its size on the page.
        onLayout: (listener) => layoutListeners.push(listener),
        // Called once the window is shown.
        onShow: (listener) => showListeners.push(listener),
    };
})();
