// The editor's picture: width x height pixels, one 32-bit word each in the
// module's layout (the bytes R, G, B, 255), top row first. Every write is a
// whole word of a colour given, so no pixel ever takes a blend. The area
// written since the last take is kept for the history and the redraw.
class TrulimekPicture {
    constructor(width, height, words) {
        this.width = width;
        this.height = height;
        this.words = words || new Uint32Array(width * height);
        this.forget();
    }

    // "#RRGGBB" as a pixel's word, and back.
    static word(color) {
        const n = parseInt(color.slice(1), 16);
        return (0xFF000000 | (n & 0xFF) << 16 | (n & 0xFF00) | (n >> 16 & 0xFF)) >>> 0;
    }
    static color(word) {
        const n = (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF);
        return "#" + n.toString(16).padStart(6, "0").toUpperCase();
    }

    inside(x, y) {
        return x >= 0 && y >= 0 && x < this.width && y < this.height;
    }
    get(x, y) {
        return this.words[y * this.width + x];
    }
    set(x, y, word) {
        if (!this.inside(x, y))
            return;
        this.words[y * this.width + x] = word;
        this.touch(x, y, x, y);
    }

    // Two areas: what the stroke wrote, for the history, and what the
    // screen has not shown yet.
    touch(left, top, right, bottom) {
        for (const c of [this.changed, this.dirty]) {
            c.left = Math.min(c.left, left);
            c.top = Math.min(c.top, top);
            c.right = Math.max(c.right, right);
            c.bottom = Math.max(c.bottom, bottom);
        }
    }
    // A new picture: nothing written yet, all of it still to be shown.
    forget() {
        this.changed = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
        this.dirty = { left: 0, top: 0, right: this.width - 1, bottom: this.height - 1 };
    }
    // The area written since the last take, clipped to the picture, or null.
    takeChanged() {
        const c = this.changed;
        this.changed = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
        return this.clipped(c);
    }
    takeDirty() {
        const c = this.dirty;
        this.dirty = { left: Infinity, top: Infinity, right: -1, bottom: -1 };
        return this.clipped(c);
    }
    clipped(c) {
        if (c.right < 0)
            return null;
        const left = Math.max(0, c.left), top = Math.max(0, c.top);
        const right = Math.min(this.width - 1, c.right), bottom = Math.min(this.height - 1, c.bottom);
        return right < left || bottom < top ? null : { left, top, width: right - left + 1, height: bottom - top + 1 };
    }

    // A square brush `size` pixels wide, its top-left pixel (size - 1) / 2
    // up and left of (x, y), so a width of 1 is the one pixel.
    stamp(x, y, size, word) {
        const x0 = x - ((size - 1) >> 1), y0 = y - ((size - 1) >> 1);
        const left = Math.max(0, x0), top = Math.max(0, y0);
        const right = Math.min(this.width - 1, x0 + size - 1), bottom = Math.min(this.height - 1, y0 + size - 1);
        if (right < left || bottom < top)
            return;
        for (let v = top; v <= bottom; ++v)
            this.words.fill(word, v * this.width + left, v * this.width + right + 1);
        this.touch(left, top, right, bottom);
    }

    // A line of brush stamps from (x0, y0) to (x1, y1) that steps along x or
    // y, never both at once: each pixel of it shares a side with the next, so
    // a diagonal wall leaves no corner for the pointer to slip through.
    line(x0, y0, x1, y1, size, word) {
        const dx = Math.abs(x1 - x0), dy = -Math.abs(y1 - y0);
        const sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
        let err = dx + dy;
        for (;;) {
            this.stamp(x0, y0, size, word);
            if (x0 === x1 && y0 === y1)
                break;
            if (2 * err - dy > dx - 2 * err) {
                err += dy;
                x0 += sx;
            } else {
                err += dx;
                y0 += sy;
            }
        }
    }

    // Every pixel of the colour at (x, y) joined to it along sides, in
    // `word`: a fill that stops where walls touch only at a corner, as the
    // checker's corner squeezes do not.
    fill(x, y, word) {
        if (!this.inside(x, y))
            return;
        const w = this.width, h = this.height, words = this.words;
        const old = words[y * w + x];
        if (old === word)
            return;
        const stack = [y * w + x];
        words[y * w + x] = word;
        let left = x, right = x, top = y, bottom = y;
        while (stack.length) {
            const i = stack.pop(), px = i % w, py = (i - px) / w;
            left = Math.min(left, px); right = Math.max(right, px);
            top = Math.min(top, py); bottom = Math.max(bottom, py);
            const next = [px > 0 ? i - 1 : -1, px < w - 1 ? i + 1 : -1, py > 0 ? i - w : -1, py < h - 1 ? i + w : -1];
            for (const j of next)
                if (j >= 0 && words[j] === old) {
                    words[j] = word;
                    stack.push(j);
                }
        }
        this.touch(left, top, right, bottom);
    }

    // Every pixel of one colour in another: a key colour changed.
    recolour(from, to) {
        if (from === to)
            return;
        const words = this.words;
        for (let i = 0; i < words.length; ++i)
            if (words[i] === from)
                words[i] = to;
        this.touch(0, 0, this.width - 1, this.height - 1);
    }

    // The pixels of `area` as they are in `words`, a picture of this size.
    copyFrom(words, area) {
        for (let v = area.top; v < area.top + area.height; ++v) {
            const at = v * this.width + area.left;
            this.words.set(words.subarray(at, at + area.width), at);
        }
        this.touch(area.left, area.top, area.left + area.width - 1, area.top + area.height - 1);
    }
}
