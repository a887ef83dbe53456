// Fills the area of one colour under the press, joined along sides.
class TrulimekFill extends TrulimekTool {
    press(stroke, x, y) {
        stroke.picture.fill(x, y, stroke.word);
    }
}
