// The pencil and the brushes like it: a 4-connected line from each pointer
// position to the next, so a fast stroke has no gaps and no corner leaks.
class TrulimekPencil extends TrulimekTool {
    press(stroke, x, y) {
        this.last = { x, y };
        stroke.picture.stamp(x, y, stroke.size, stroke.word);
    }
    move(stroke, x, y) {
        stroke.picture.line(this.last.x, this.last.y, x, y, stroke.size, stroke.word);
        this.last = { x, y };
    }
    release(stroke, x, y) {
        this.move(stroke, x, y);
    }
}
