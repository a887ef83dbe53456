// The drawing tools' one base: a stroke is a press, moves and a release at
// picture pixels, each given the stroke's context (the picture, the
// history, the colour's word and the brush width). The editor records the
// stroke as one history step after the release, so no tool keeps its own undo.
class TrulimekTool {
    constructor(name, colorOf) {
        this.name = name;
        // Which of the editor's colours the tool draws in.
        this.colorOf = colorOf;
    }
    press(stroke, x, y) {}
    move(stroke, x, y) {}
    release(stroke, x, y) {}
}

// A tool that draws a shape from the press to where the pointer is: each
// move puts back the area the shape covered as the stroke found it, and
// draws the shape again.
class TrulimekShapeTool extends TrulimekTool {
    press(stroke, x, y) {
        this.from = { x, y };
        this.drawn = null;
        this.move(stroke, x, y);
    }
    move(stroke, x, y) {
        const p = stroke.picture;
        if (this.drawn)
            p.copyFrom(stroke.history.original, this.drawn);
        this.shape(stroke, this.from.x, this.from.y, x, y);
        // The box the brush covered between the two corners, in the picture.
        const back = (stroke.size - 1) >> 1;
        const left = Math.max(0, Math.min(this.from.x, x) - back), top = Math.max(0, Math.min(this.from.y, y) - back);
        const right = Math.min(p.width - 1, Math.max(this.from.x, x) - back + stroke.size - 1);
        const bottom = Math.min(p.height - 1, Math.max(this.from.y, y) - back + stroke.size - 1);
        this.drawn = right < left || bottom < top ? null
                                                  : { left, top, width: right - left + 1, height: bottom - top + 1 };
    }
    release(stroke, x, y) {
        this.move(stroke, x, y);
    }
}
