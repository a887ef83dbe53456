// A rectangle's outline with the press and the release at opposite corners.
class TrulimekRectangle extends TrulimekShapeTool {
    shape(stroke, x0, y0, x1, y1) {
        const p = stroke.picture;
        p.line(x0, y0, x1, y0, stroke.size, stroke.word);
        p.line(x1, y0, x1, y1, stroke.size, stroke.word);
        p.line(x1, y1, x0, y1, stroke.size, stroke.word);
        p.line(x0, y1, x0, y0, stroke.size, stroke.word);
    }
}
