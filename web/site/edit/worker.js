// The editor's worker: joined to the checker's module (web/CMakeLists.txt),
// it answers the editor's requests (edit/checker.js) with the module's own
// check, BMP writer, address code and readers, off the page's thread.
(function () {
    const early = [];
    let ready = false;
    Module["onRuntimeInitialized"] = () => {
        ready = true;
        for (const message of early.splice(0))
            answer(message);
    };
    self.onmessage = (e) => {
        if (ready)
            answer(e.data);
        else
            early.push(e.data);
    };

    // The editor's pixels into the module, where it has room for them; the
    // module's answer says when it has not.
    function putPixels(m) {
        const at = Module.preparePixels(m.width, m.height);
        if (at)
            HEAPU8.set(new Uint8Array(m.pixels), at);
    }

    function check(m) {
        putPixels(m);
        const v = Module.checkPixels("labyrint.bmp");
        // The route is what the checker drew over the maze as played: the
        // pixels that differ from the drawing, past the key pixels (which
        // the game paints over).
        const drawn = new Uint32Array(m.pixels);
        const route = [];
        if (v.width === m.width && v.height === m.height) {
            const played = new Uint32Array(HEAPU8.buffer, v.pixels.byteOffset, m.width * m.height);
            for (let i = 3; i < played.length; ++i)
                if (played[i] !== drawn[i])
                    route.push(i);
        }
        return { report: v.report, json: v.json, status: v.status, route: Int32Array.from(route), pixels: m.pixels };
    }
    function made(result) {
        return result.error ? { error: result.error } : { bytes: result.bytes.slice() };
    }
    // A file's bytes to the module as the pages hand a chosen file over
    // (trulimekLoadFile): the pieces its reader asks for.
    function open(name, bytes) {
        if (Module.prepareFile(name, bytes.length))
            for (let piece; (piece = Module.nextPiece()) !== null;)
                HEAPU8.set(bytes.subarray(piece.offset, piece.offset + piece.length), piece.room);
        const r = Module.decodeFile();
        return r.error ? { error: r.error } : { width: r.width, height: r.height, pixels: r.pixels.slice().buffer };
    }

    function answer(m) {
        let result;
        if (m.type === "check") {
            result = check(m);
        } else if (m.type === "bmp") {
            putPixels(m);
            result = made(Module.pixelsBmp());
        } else if (m.type === "code") {
            putPixels(m);
            result = made(Module.pixelsCode());
        } else if (m.type === "open") {
            result = open(m.name, m.bytes);
        } else if (m.type === "openCode") {
            const file = made(Module.bmpFromCode(m.code));
            result = file.error ? file : open("labyrint.bmp", file.bytes);
        }
        result.id = m.id;
        self.postMessage(result, [result.pixels, result.route && result.route.buffer].filter(Boolean));
    }
})();
