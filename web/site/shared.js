// Shared by the game's and the checker's pages: the build joins it to each
// module's glue, before the page's own files (web/CMakeLists.txt), so these
// are names of the page's one script.

// Copies `length` bytes of a chosen file from `offset` into the module's
// memory at `room` in 4 MiB pieces, four asked for at once (the browser
// hands pieces over faster so than one after another or as one stream),
// each copied into place as it comes, so at most 16 MiB is held beside the
// module's copy. False when the browser cannot read the file or a piece
// comes short (the file changed since it was chosen); either way only once
// no piece is still coming, so nothing is written after.
async function trulimekReadInto(file, offset, length, room) {
    const piece = 4 << 20, end = offset + length;
    let next = offset, whole = true;
    const reader = async () => {
        while (whole && next < end) {
            const at = next, count = Math.min(piece, end - at);
            next += count;
            try {
                const part = new Uint8Array(await file.slice(at, at + count).arrayBuffer());
                if (part.length !== count)
                    whole = false;
                else if (whole)
                    HEAPU8.set(part, room + (at - offset));
            } catch (e) {
                whole = false;
            }
        }
    };
    await Promise.all([reader(), reader(), reader(), reader()]);
    return whole;
}

// Hands a chosen file to the module, the same way on both pages: the module
// takes its name and size (Module.prepareFile, false when it takes no file
// of that name or size), then asks for the pieces its reader needs, as the
// desktop reads only what a picture needs of a file (Module.nextPiece: where
// in the file and where in its memory, null once it needs no more). True
// when every piece asked for was read whole.
async function trulimekLoadFile(file) {
    if (!Module.prepareFile(file.name, file.size))
        return false;
    // WebKit gives a chosen folder as a file of no bytes, which cannot be read.
    if (file.size === 0 && !await file.arrayBuffer().then(() => true, () => false))
        return false;
    for (let piece; (piece = Module.nextPiece()) !== null;)
        if (!await trulimekReadInto(file, piece.offset, piece.length, piece.room))
            return false;
    return true;
}

// Device pixels per CSS pixel.
function trulimekDensity() {
    return window.devicePixelRatio || 1;
}

// The most backing pixels per CSS pixel a canvas of width x height CSS
// pixels can have: canvases refuse a side or an area beyond these.
function trulimekLargestScale(width, height) {
    const largestSide = 32767, largestArea = 2 ** 28;
    return Math.min(largestSide / Math.max(width, 1), largestSide / Math.max(height, 1),
                    Math.sqrt(largestArea / Math.max(width * height, 1)));
}

// Backing pixels per CSS pixel for a canvas of width x height CSS pixels:
// the screen's density, as far as the canvas can grow, never below 1.
function trulimekBackingScale(width, height) {
    return Math.max(1, Math.min(trulimekDensity(), trulimekLargestScale(width, height)));
}

// Draws the module's bitmap, width x height pixels of R, G, B, 255 bytes at
// `pixels` in its memory, at `scale` without smoothing. The canvas is given a
// view over the module's own pixels: no copy until it takes them.
function trulimekDrawPixels(ctx, pixels, width, height, scale) {
    const data = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    ctx.imageSmoothingEnabled = false;
    if (scale === 1) {
        ctx.putImageData(data, 0, 0);
    } else {
        const plain = new OffscreenCanvas(width, height);
        plain.getContext("2d").putImageData(data, 0, 0);
        ctx.drawImage(plain, 0, 0, width * scale, height * scale);
    }
}
