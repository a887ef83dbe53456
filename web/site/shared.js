// Shared by the game's and the checker's pages, appended to each module's
// glue before the page's own code.
"use strict";

// Copies a chosen file into the module's memory at `buffer`, each piece the
// browser's stream hands over straight into place, so the file is never held
// twice, whatever its size; false when the browser cannot read the file or it
// no longer has the size it had when chosen. The buffer stays its owner's.
async function trulimekReadInto(file, buffer) {
    const size = file.size;
    try {
        const reader = file.stream().getReader();
        let at = 0;
        for (;;) {
            const { done, value } = await reader.read();
            if (done)
                return at === size;
            if (value.length > size - at) {
                reader.cancel();
                return false;
            }
            HEAPU8.set(value, buffer + at);
            at += value.length;
        }
    } catch (e) {
        return false;
    }
}

// Canvases refuse a side or an area beyond these.
const trulimekLargestSide = 32767;
const trulimekLargestArea = 2 ** 28;

// Backing pixels per CSS pixel for a canvas of width x height CSS pixels:
// the screen's density, as far as the canvas can grow, never below 1.
function trulimekBackingScale(width, height) {
    const dpr = window.devicePixelRatio || 1;
    return Math.max(1, Math.min(dpr, trulimekLargestSide / Math.max(width, 1), trulimekLargestSide / Math.max(height, 1),
                                Math.sqrt(trulimekLargestArea / Math.max(width * height, 1))));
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
