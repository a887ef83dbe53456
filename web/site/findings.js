// The checker's findings marked on its picture, for the checker's page and
// the editor alike: a ring round each place the report names, the key
// pixels when they look unset, the finish when it cannot be reached. Drawn
// into an SVG laid over the picture, whose user units are the picture's
// pixels, so the marks follow any zoom.
const trulimekFindings = (function () {
    const svgNs = "http://www.w3.org/2000/svg";

    function ring(svg, code, x, y, radius) {
        const c = document.createElementNS(svgNs, "circle");
        c.setAttribute("cx", x + 0.5);
        c.setAttribute("cy", y + 0.5);
        c.setAttribute("r", radius);
        c.setAttribute("class", "finding " + code);
        c.dataset.code = code;
        c.dataset.x = x;
        c.dataset.y = y;
        svg.appendChild(c);
    }
    function box(svg, code, left, top, right, bottom) {
        const r = document.createElementNS(svgNs, "rect");
        r.setAttribute("x", left - 1);
        r.setAttribute("y", top - 1);
        r.setAttribute("width", right - left + 3);
        r.setAttribute("height", bottom - top + 3);
        r.setAttribute("class", "finding " + code);
        r.dataset.code = code;
        r.dataset.x = left;
        r.dataset.y = top;
        svg.appendChild(r);
    }

    // The smallest box round the pixels of `color` ("#RRGGBB") in `rgba`,
    // the picture's R, G, B, A bytes, past the three key pixels; null when
    // there are none.
    function boundsOf(rgba, width, height, color) {
        const r = parseInt(color.slice(1, 3), 16), g = parseInt(color.slice(3, 5), 16), b = parseInt(color.slice(5, 7), 16);
        let left = width, top = height, right = -1, bottom = -1;
        for (let y = 0, i = 0; y < height; ++y)
            for (let x = 0; x < width; ++x, i += 4)
                if (i >= 12 && rgba[i] === r && rgba[i + 1] === g && rgba[i + 2] === b) {
                    left = Math.min(left, x);
                    right = Math.max(right, x);
                    top = Math.min(top, y);
                    bottom = y;
                }
        return right < 0 ? null : { left, top, right, bottom };
    }

    // Marks the findings of `report` (the checker's JSON, parsed) on `svg`,
    // for a picture of `rgba` bytes as checked.
    function mark(svg, report, rgba) {
        svg.replaceChildren();
        const width = report.width || 0, height = report.height || 0;
        svg.setAttribute("viewBox", "0 0 " + Math.max(width, 1) + " " + Math.max(height, 1));
        if (!report.warnings)
            return;
        const radius = Math.max(3, Math.ceil(Math.max(width, height) / 150));
        for (const warning of report.warnings) {
            const code = warning.code;
            for (const place of warning.places || [])
                ring(svg, code, place.x, place.y, radius);
            if (code === "unset-key-pixels")
                box(svg, code, 0, 0, 2, 0);
            if (code === "unreachable" && report.finishColor) {
                const finish = boundsOf(rgba, width, height, report.finishColor);
                if (finish)
                    box(svg, code, finish.left, finish.top, finish.right, finish.bottom);
            }
        }
    }

    return { mark };
})();
