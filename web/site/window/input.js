// What the window takes in: the pointer on the maze, the three buttons, Tab,
// and the Open command on a chosen file. As on the desktop, nothing is taken
// while an Open is reading its file or a box is open; the stopwatch's ticks
// go on.
const trulimekInput = (function () {
    const byId = (id) => document.getElementById(id);
    const form = byId("Form1");
    const image = trulimekForm.image;
    const chooser = byId("OpenDialog1");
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
    let held = null; // the finger or pen down on the maze
    function moveTo(e) {
        const rect = image.getBoundingClientRect();
        Module.pointerMove(e.clientX - rect.left, e.clientY - rect.top, trulimekForm.fit().pictureScale);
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

    // Tab goes round the three buttons, as in the desktop window, rather
    // than on into the browser.
    const buttons = ["Button1", "Button2", "Button3"].map(byId);
    form.addEventListener("keydown", (e) => {
        // WebKitGTK gives Shift+Tab as an "Unidentified" key on the Tab key.
        const tab = e.key === "Tab" || (e.key === "Unidentified" && e.code === "Tab");
        if (!tab || e.altKey || e.ctrlKey || e.metaKey)
            return;
        const next = Module.nextTabStop(buttons.length, buttons.indexOf(document.activeElement), e.shiftKey);
        e.preventDefault();
        buttons[next].focus();
    });

    // The Open command on a file from beside the window, as on a chosen one.
    return { openFile };
})();
