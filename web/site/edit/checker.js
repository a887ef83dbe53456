// The editor's side of its worker (worker.js), which runs the checker's
// module: every request a promise of its answer. Checks of the drawing run
// one at a time, the latest picture next, so a stroke never waits for one.
class TrulimekChecker {
    constructor(onVerdict) {
        this.worker = new Worker("trulimek-edit-worker.js");
        this.waiting = new Map();
        this.next = 1;
        this.onVerdict = onVerdict;
        this.checking = false;
        this.wanted = null;
        this.worker.onmessage = (e) => {
            const answer = this.waiting.get(e.data.id);
            this.waiting.delete(e.data.id);
            answer(e.data);
        };
    }

    ask(message, transfer) {
        return new Promise((resolve) => {
            message.id = this.next++;
            this.waiting.set(message.id, resolve);
            this.worker.postMessage(message, transfer || []);
        });
    }
    // The pixels as they are now, in a buffer of their own for the worker.
    static pixelsOf(picture) {
        return { width: picture.width, height: picture.height, pixels: picture.words.slice().buffer };
    }
    withPixels(type, picture) {
        const message = { type, ...TrulimekChecker.pixelsOf(picture) };
        return this.ask(message, [message.pixels]);
    }

    // Checks the picture as it is now, once the check running has ended.
    check(picture) {
        this.wanted = picture;
        if (!this.checking)
            this.checkWanted();
    }
    async checkWanted() {
        const picture = this.wanted;
        this.wanted = null;
        this.checking = true;
        document.documentElement.dataset.checking = "1";
        const verdict = await this.withPixels("check", picture);
        this.checking = false;
        if (this.wanted) {
            this.checkWanted();
            return;
        }
        delete document.documentElement.dataset.checking;
        this.onVerdict(verdict);
    }

    bmp(picture) {
        return this.withPixels("bmp", picture);
    }
    code(picture) {
        return this.withPixels("code", picture);
    }
    // A file's bytes decoded by the game's readers: { width, height,
    // pixels } or { error }.
    open(name, bytes) {
        return this.ask({ type: "open", name, bytes });
    }
    openCode(code) {
        return this.ask({ type: "openCode", code });
    }
}
