// What a key pressed in the window or one of its boxes does, by the
// window's own rule (Module.keyAction): a KeyAction.
function trulimekKeyAction(e) {
    const keys = Module.FormKey;
    // WebKitGTK gives Shift+Tab as an "Unidentified" key on the Tab key.
    const tab = e.key === "Tab" || (e.key === "Unidentified" && e.code === "Tab");
    const key = tab ? keys.tab : e.key === "Enter" ? keys.enter : keys.other;
    return Module.keyAction(key, e.shiftKey, e.ctrlKey || e.altKey || e.metaKey);
}

// The window's message boxes: modal, one at a time, as the desktop's are,
// each placed over the game.
const trulimekBoxes = (function () {
    const box = document.getElementById("MessageBox");
    const form = document.getElementById("Form1");
    const queue = [];
    // The OK button shows its focus ring only when a key gave the last
    // input, as when the player gave it the focus: WebKit would show it for
    // any focus a script gives (trulimek.css).
    let byKey = false;
    addEventListener("keydown", () => { byKey = true; box.classList.remove("pointer-focus"); }, true);
    addEventListener("pointerdown", () => { byKey = false; }, true);

    function show(caption, message, isError) {
        queue.push({ caption, message, isError });
        if (queue.length === 1)
            openNext();
    }
    function openNext() {
        const next = queue[0];
        box.querySelector(".caption").textContent = next.caption;
        box.querySelector(".text").textContent = next.message;
        box.classList.toggle("error", next.isError);
        box.showModal();
        place();
        box.classList.toggle("pointer-focus", !byKey);
        box.querySelector("button").focus();
    }
    // Over the game, not in the middle of a long page: centred on the
    // window's part in view, and whole on the screen.
    function place() {
        if (!box.open)
            return;
        const root = document.documentElement;
        const f = form.getBoundingClientRect();
        const inView = (low, high, room) => [Math.max(0, low), Math.min(room, high)];
        const [left, right] = inView(f.left, f.right, root.clientWidth);
        const [top, bottom] = inView(f.top, f.bottom, root.clientHeight);
        const centred = (low, high, size, room) =>
            Math.max(0, Math.min(room - size, Math.round((low + high - size) / 2)));
        box.style.left = centred(left, right, box.offsetWidth, root.clientWidth) + "px";
        box.style.top = centred(top, bottom, box.offsetHeight, root.clientHeight) + "px";
    }
    // Tab stays on the box's one button, as in the desktop's boxes, rather
    // than going on into the browser.
    box.addEventListener("keydown", (e) => {
        const action = trulimekKeyAction(e);
        if (action === Module.KeyAction.nextStop || action === Module.KeyAction.previousStop) {
            e.preventDefault();
            box.querySelector("button").focus();
        }
    });
    box.addEventListener("close", () => {
        queue.shift();
        if (queue.length > 0)
            openNext();
    });

    return { show, place, isOpen: () => box.open };
})();
