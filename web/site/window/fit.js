// Fitting the window to the screen. Where the window does not fit the
// visible area, or on a touch screen, it is drawn at `pictureScale` CSS
// pixels per pixel of the window, all of it as one: a whole number of device
// pixels per picture pixel where one fits, so the maze stays crisp and its
// pixels square; below one, as large as fits. On a touch screen the strip is
// laid out apart, its buttons a finger tall, and the maze may grow to fill
// the screen. Pointer positions go to the module with `pictureScale`, which
// takes them back to picture pixels.
//
// A fit, in CSS pixels: `pictureScale` per pixel of the maze (and of the
// whole window but on a touch screen), `stripWidthScale` and
// `stripHeightScale` per pixel of the strip across and down, the strip's
// height `stripHeight`, and `fontScale` for its captions.
const trulimekFit = (function () {
    const pageMargin = 8;
    const stripWidth = 241; // the right edge of Button3
    const buttonHeight = 21;
    const fingerHeight = 44;
    const touchScreen = window.matchMedia("(pointer: coarse)");
    // CSS pixels the page keeps below the window on a touch screen, for what
    // it shows there (web/site/mazes.js).
    let keptBelow = () => 0;

    // The fit of a window whose client is `client.width` x `client.height`
    // pixels, the strip's `client.stripHeight` of them.
    function fitWindow(client) {
        const dpr = trulimekDensity();
        const root = document.documentElement;
        const roomWidth = Math.max(1, root.clientWidth - 2 * pageMargin);
        const roomHeight = Math.max(1, root.clientHeight - 2 * pageMargin);
        const crisp = (largest) => {
            const devicePixels = Math.floor(largest * dpr + 1e-9);
            return devicePixels >= 1 ? devicePixels / dpr : largest;
        };
        if (!touchScreen.matches) {
            // At a density that is no whole number (1.25, 1.5), a picture
            // pixel 1:1 in CSS pixels would cover a fraction of device
            // pixels, and an unsmoothed picture loses rows: the whole number
            // of device pixels nearest to one CSS pixel is taken instead.
            const whole = Math.max(1, Math.round(dpr)) / dpr;
            const largest = Math.min(roomWidth / client.width, roomHeight / Math.max(1, client.height));
            const scale = largest >= whole ? whole : crisp(largest);
            return { pictureScale: scale, stripWidthScale: scale, stripHeightScale: scale,
                     stripHeight: client.stripHeight * scale, fontScale: scale };
        }
        const down = fingerHeight / buttonHeight;
        const stripHeight = fingerStrip(client.stripHeight);
        const across = Math.min(down, roomWidth / stripWidth);
        const mazeHeight = Math.max(1, client.height - client.stripHeight);
        const scale = crisp(Math.min(roomWidth / client.width,
                                     Math.max(1, roomHeight - stripHeight - keptBelow()) / mazeHeight));
        // The captions a little smaller than the strip's width allows, so
        // "Nápověda" keeps room on each side whatever the face.
        return { pictureScale: scale, stripWidthScale: across, stripHeightScale: down, stripHeight,
                 fontScale: 0.85 * Math.min(across, down) };
    }
    // The strip's height on a touch screen: its buttons a finger tall, in
    // whole device pixels.
    function fingerStrip(stripHeight) {
        const dpr = trulimekDensity();
        return Math.ceil(stripHeight * (fingerHeight / buttonHeight) * dpr) / dpr;
    }
    function sameFit(a, b) {
        return a.pictureScale === b.pictureScale && a.stripWidthScale === b.stripWidthScale &&
               a.stripHeightScale === b.stripHeightScale && a.stripHeight === b.stripHeight &&
               a.fontScale === b.fontScale;
    }
    // The strip of `stripHeight` pixels as a maze drawn one CSS pixel a
    // pixel has it above: on a touch screen, its buttons a finger tall.
    function stripBesideMaze(stripHeight) {
        if (!touchScreen.matches)
            return { width: stripWidth, height: stripHeight };
        return { width: stripWidth * fingerHeight / buttonHeight, height: fingerStrip(stripHeight) };
    }

    return { pageMargin, stripWidth, touchScreen, fitWindow, sameFit, stripBesideMaze,
             keepBelow: (height) => { keptBelow = height; } };
})();
