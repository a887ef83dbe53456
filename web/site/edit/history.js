// Undo and redo of every stroke. Each step records the states of the area
// the stroke wrote, before and after it, so undoing writes the one back and
// redoing the other, whatever the tool was. The steps kept are bounded by
// their bytes; the oldest go first.
class TrulimekHistory {
    constructor(picture, steps) {
        this.picture = picture;
        this.undoSteps = steps ? steps.undo : [];
        this.redoSteps = steps ? steps.redo : [];
        this.before = new Uint32Array(picture.words);
        this.largestBytes = 256 << 20;
    }

    // The picture as it was when the stroke began: a tool that previews
    // (a line, a rectangle) draws each move over it again.
    get original() {
        return this.before;
    }

    // The stroke just ended, as one step; nothing when it wrote nothing new.
    record(area) {
        if (!area)
            return false;
        const crop = (words) => {
            const part = new Uint32Array(area.width * area.height);
            for (let v = 0; v < area.height; ++v) {
                const at = (area.top + v) * this.picture.width + area.left;
                part.set(words.subarray(at, at + area.width), v * area.width);
            }
            return part;
        };
        const step = { area, before: crop(this.before), after: crop(this.picture.words) };
        if (step.before.every((word, i) => word === step.after[i]))
            return false;
        this.copyInto(this.before, step.after, area);
        this.undoSteps.push(step);
        this.redoSteps = [];
        let bytes = 0;
        for (const s of this.undoSteps)
            bytes += 8 * s.before.length;
        while (bytes > this.largestBytes && this.undoSteps.length > 1)
            bytes -= 8 * this.undoSteps.shift().before.length;
        return true;
    }

    copyInto(words, part, area) {
        for (let v = 0; v < area.height; ++v)
            words.set(part.subarray(v * area.width, (v + 1) * area.width), (area.top + v) * this.picture.width + area.left);
    }
    apply(step, part) {
        this.copyInto(this.picture.words, part, step.area);
        this.copyInto(this.before, part, step.area);
        const a = step.area;
        this.picture.touch(a.left, a.top, a.left + a.width - 1, a.top + a.height - 1);
    }
    // The last step of `from` moved to `to`, the picture as it was `state`
    // ("before" or "after") that step.
    shift(from, to, state) {
        const step = from.pop();
        if (step) {
            this.apply(step, step[state]);
            to.push(step);
        }
        return Boolean(step);
    }
    undo() {
        return this.shift(this.undoSteps, this.redoSteps, "before");
    }
    redo() {
        return this.shift(this.redoSteps, this.undoSteps, "after");
    }

    // What the editor keeps while the game is played.
    steps() {
        return { undo: this.undoSteps, redo: this.redoSteps };
    }
}
