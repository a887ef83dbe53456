// What the window takes in: the pointer on the maze, the three buttons, the
// keys and the focus, and the Open command on a chosen file. As on the
// desktop, nothing is taken while an Open is reading its file or a box is
// open; the stopwatch's ticks go on.
const trulimekInput = (function () {
    const byId = (id) => document.getElementById(id);
    const form = byId("Form1");
    const image = trulimekForm.image;
    const chooser = byId("OpenDialog1");
    const buttons = ["Button1", "Button2", "Button3"].map(byId);
    let opening = false;

    function takesInput() {
        return trulimekForm.isReady() && !trulimekForm.hasEnded() && !opening && !trulimekBoxes.isOpen();
    }

    // ---- Pointer: every position the browser saw is a move, the coalesced
    // ones included, as the desktop's moves are never merged. A mouse's
    // left-button press on the maze captures the pointer, so moves outside
    // the maze, and outside the browser's window, are reported while the
    // button is held. A finger or a pen has no hover: its press is also a
    // move there, then it is a held left button until it is lifted; a
    // second finger is ignored. A message box is modal, also to a pointer
    // the maze had captured.
    //
    // Elsewhere in the window, the desktop's rule: a press of the left button
    // or a finger on one of the buttons keeps the pointer on that button
    // until it is released, so no move reaches the maze meanwhile; on the
    // strip or its label it takes the pointer nowhere, so a drag from there
    // plays once it is over the maze, and only there.
    let held = null; // the finger or pen down on the maze
    let onButton = null; // the pointer pressed on a button
    function moveTo(e) {
        const rect = image.getBoundingClientRect();
        Module.pointerMove(e.clientX - rect.left, e.clientY - rect.top, trulimekForm.fit().pictureScale);
    }
    form.addEventListener("pointerdown", (e) => {
        if (e.button !== 0 || e.target === image)
            return;
        if (e.target.closest("button")) {
            onButton = e.pointerId;
        } else if (e.target.hasPointerCapture(e.pointerId)) {
            // The browser's own capture of a finger where it went down.
            e.target.releasePointerCapture(e.pointerId);
        }
    });
    for (const type of ["pointerup", "pointercancel"]) {
        window.addEventListener(type, (e) => {
            if (e.pointerId === onButton)
                onButton = null;
        }, true);
    }
    image.addEventListener("pointerdown", (e) => {
        if (!takesInput() || e.button !== 0)
            return;
        if (e.pointerType === "mouse") {
            image.setPointerCapture(e.pointerId);
            return;
        }
        if (held !== null || !e.isPrimary)
            return;
        held = e.pointerId;
        image.setPointerCapture(e.pointerId);
        moveTo(e);
    });
    image.addEventListener("pointermove", (e) => {
        if (e.pointerId === onButton) {
            if (e.buttons & 1)
                return;
            onButton = null; // released where the page did not see it
        }
        if (!takesInput())
            return;
        if (e.pointerType !== "mouse" && (held !== null ? e.pointerId !== held : !e.isPrimary))
            return;
        const coalesced = e.getCoalescedEvents ? e.getCoalescedEvents() : [];
        for (const move of coalesced.length ? coalesced : [e]) {
            moveTo(move);
            if (!takesInput())
                break;
        }
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) {
        image.addEventListener(type, (e) => {
            if (e.pointerId === held)
                held = null;
        });
    }
    image.addEventListener("contextmenu", (e) => e.preventDefault());

    // ---- Button1: the Open command. The browser's chooser cannot be waited
    // for, so the file is read first and the command runs on it after.
    async function openFile(file) {
        if (!file || trulimekForm.hasEnded() || opening || !trulimekForm.isReady())
            return;
        opening = true;
        try {
            Module.fileRead(await trulimekLoadFile(file));
            Module.click("Button1");
        } finally {
            opening = false;
            // How many Opens have run to their end, for whoever waits on one.
            document.documentElement.dataset.opens = String(Number(document.documentElement.dataset.opens || 0) + 1);
        }
    }
    chooser.addEventListener("change", () => {
        const file = chooser.files && chooser.files[0];
        chooser.value = ""; // the same file may be chosen again
        openFile(file);
    });
    // A cancelled chooser changes nothing.
    byId("Button1").addEventListener("click", () => {
        if (takesInput())
            chooser.click();
    });
    for (const name of ["Button2", "Button3"]) {
        byId(name).addEventListener("click", () => {
            if (takesInput())
                Module.click(name);
        });
    }

    // The keys by the window's rule: Tab goes round the three buttons, as in
    // the desktop window, rather than on into the browser, and Enter presses
    // the focused one only where the rule says so.
    form.addEventListener("keydown", (e) => {
        const actions = Module.KeyAction;
        const action = trulimekKeyAction(e);
        const at = buttons.indexOf(document.activeElement);
        if (action === actions.nextStop || action === actions.previousStop) {
            e.preventDefault();
            buttons[Module.nextTabStop(buttons.length, at, action === actions.previousStop)].focus();
        } else if (e.key === "Enter" && at >= 0) {
            e.preventDefault(); // the browser's own press
            if (action === actions.pressFocused)
                buttons[at].click();
        }
    });

    // The focus stays with the window's buttons, as on the desktop: it
    // starts on the first stop, a press elsewhere in the window (the maze,
    // the strip) leaves it where it is, and gives it back to the button that
    // had it when it had gone beside the window. Given so, it is not drawn
    // until a key is used, as Windows hides it until then.
    const quietly = { preventScroll: true, focusVisible: false };
    let focused = byId("Button1");
    form.addEventListener("focusin", (e) => {
        if (buttons.includes(e.target))
            focused = e.target;
    });
    form.addEventListener("mousedown", (e) => {
        if (e.target.closest("button"))
            return;
        e.preventDefault();
        if (!buttons.includes(document.activeElement))
            focused.focus(quietly);
    });
    trulimekForm.onShow(() => {
        buttons[Module.nextTabStop(buttons.length, -1, false)].focus(quietly);
    });

    // The Open command on a file from beside the window, as on a chosen one.
    return { openFile };
})();
