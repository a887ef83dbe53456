// A straight line from the press to the release, 4-connected.
class TrulimekLine extends TrulimekShapeTool {
    shape(stroke, x0, y0, x1, y1) {
        stroke.picture.line(x0, y0, x1, y1, stroke.size, stroke.word);
    }
}
