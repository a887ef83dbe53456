// The editor's view of its picture: the drawing 1:1 on a canvas scaled by
// whole pixels (no smoothing), the checker's route and marks over it, a
// pixel grid where zoomed, and the pointer's strokes (mouse, finger, pen) as
// picture pixels. Two fingers pinch to zoom and move to scroll, and a
// stroke they interrupt is taken back.
class TrulimekView {
    constructor(host, strokes) {
        const byId = (id) => document.getElementById(id);
        this.viewport = byId("Viewport");
        this.stack = byId("Stack");
        this.canvas = byId("Drawing");
        this.route = byId("RouteLayer");
        this.grid = byId("Grid");
        this.findings = byId("Findings");
        this.strokes = strokes;
        this.zoom = 1;
        this.pointers = new Map();
        this.drawing = null;
        this.pinch = null;
        this.listen();
    }

    show(picture) {
        this.picture = picture;
        for (const c of [this.canvas, this.route]) {
            c.width = picture.width;
            c.height = picture.height;
        }
        this.context = this.canvas.getContext("2d");
        this.context.imageSmoothingEnabled = false;
        this.image = new ImageData(new Uint8ClampedArray(picture.words.buffer, picture.words.byteOffset,
                                                         picture.words.length * 4), picture.width, picture.height);
        this.route.getContext("2d").clearRect(0, 0, picture.width, picture.height);
        this.findings.replaceChildren();
        const room = Math.max(1, this.viewport.clientWidth - 4);
        this.setZoom(Math.max(1, Math.min(16, Math.floor(room / picture.width))));
        this.redraw();
    }

    setZoom(zoom) {
        this.zoom = Math.max(1, Math.min(32, Math.round(zoom)));
        const w = this.picture.width * this.zoom + "px", h = this.picture.height * this.zoom + "px";
        for (const e of [this.stack, this.canvas, this.route, this.grid, this.findings]) {
            e.style.width = w;
            e.style.height = h;
        }
        this.grid.hidden = this.zoom < 4;
        this.grid.style.backgroundSize = this.zoom + "px " + this.zoom + "px";
        document.getElementById("Zoom").textContent = this.zoom + "×";
    }

    // What the picture has that the screen does not show yet, once a frame.
    redraw() {
        if (this.frame)
            return;
        this.frame = requestAnimationFrame(() => {
            this.frame = 0;
            const area = this.picture.takeDirty();
            if (area)
                this.context.putImageData(this.image, 0, 0, area.left, area.top, area.width, area.height);
        });
    }

    // The checker's route (indices of pixels) and findings, for the picture
    // as checked (`rgba`).
    showVerdict(report, route, rgba) {
        const w = this.picture.width, h = this.picture.height;
        const ctx = this.route.getContext("2d");
        ctx.clearRect(0, 0, w, h);
        if (report.width === w && report.height === h && route.length > 0) {
            const layer = ctx.createImageData(w, h);
            const words = new Uint32Array(layer.data.buffer);
            for (const i of route)
                words[i] = 0xC0FF8000; // blue at three quarters
            ctx.putImageData(layer, 0, 0);
        }
        trulimekFindings.mark(this.findings, report, rgba);
    }

    at(e) {
        const r = this.canvas.getBoundingClientRect();
        return { x: Math.floor((e.clientX - r.left) / this.zoom), y: Math.floor((e.clientY - r.top) / this.zoom) };
    }

    listen() {
        const s = this.stack;
        s.addEventListener("pointerdown", (e) => {
            if (e.pointerType === "mouse" && e.button !== 0)
                return;
            e.preventDefault();
            s.setPointerCapture(e.pointerId);
            this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
            if (this.pointers.size === 2 && e.pointerType === "touch") {
                if (this.drawing !== null) {
                    this.strokes.cancel();
                    this.drawing = null;
                }
                this.startPinch();
            } else if (this.pointers.size === 1) {
                this.drawing = e.pointerId;
                const p = this.at(e);
                this.strokes.press(p.x, p.y);
            }
        });
        s.addEventListener("pointermove", (e) => {
            if (!this.pointers.has(e.pointerId))
                return;
            this.pointers.set(e.pointerId, { x: e.clientX, y: e.clientY });
            if (this.pinch) {
                this.movePinch();
            } else if (this.drawing === e.pointerId) {
                const events = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
                for (const one of events.length ? events : [e]) {
                    const p = this.at(one);
                    this.strokes.move(p.x, p.y);
                }
            }
        });
        const end = (e) => {
            if (!this.pointers.delete(e.pointerId))
                return;
            if (this.drawing === e.pointerId) {
                this.drawing = null;
                const p = this.at(e);
                if (e.type === "pointercancel")
                    this.strokes.cancel();
                else
                    this.strokes.release(p.x, p.y);
            }
            if (this.pointers.size < 2)
                this.pinch = null;
        };
        s.addEventListener("pointerup", end);
        s.addEventListener("pointercancel", end);
        this.viewport.addEventListener("wheel", (e) => {
            if (!e.ctrlKey)
                return;
            e.preventDefault();
            this.setZoom(this.zoom + (e.deltaY < 0 ? 1 : -1));
        }, { passive: false });
    }

    twoFingers() {
        const [a, b] = [...this.pointers.values()];
        return { distance: Math.hypot(a.x - b.x, a.y - b.y) || 1, x: (a.x + b.x) / 2, y: (a.y + b.y) / 2 };
    }
    startPinch() {
        this.pinch = { zoom: this.zoom, ...this.twoFingers() };
    }
    movePinch() {
        const now = this.twoFingers();
        this.setZoom(this.pinch.zoom * now.distance / this.pinch.distance);
        this.viewport.scrollLeft -= now.x - this.pinch.x;
        this.viewport.scrollTop -= now.y - this.pinch.y;
        this.pinch.x = now.x;
        this.pinch.y = now.y;
    }
}
