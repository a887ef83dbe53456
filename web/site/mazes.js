// Mazes beside the window: the samples, a new maze by its seed (from the
// button or the address), a dropped file. Each opens through the window's
// Open command, as a chosen file does.
const trulimekMazes = (function () {
    const byId = (id) => document.getElementById(id);
    const fit = trulimekFit;

    function offerSamples() {
        for (const button of document.querySelectorAll("#Samples button")) {
            button.addEventListener("click", async () => {
                const path = button.dataset.maze;
                try {
                    const response = await fetch(path);
                    if (!response.ok)
                        throw new Error(response.statusText);
                    const blob = await response.blob();
                    await trulimekInput.openFile(new File([blob], path.slice(path.lastIndexOf("/") + 1)));
                } catch (e) {
                    Module.showCannotOpen(path);
                }
            });
        }
    }

    // The list of mazes beside the window, or below it. Before a maze is
    // open it is what a visitor needs, and may run below the screen; once a
    // maze is open, the window has the screen: the list stays only where it
    // leaves nothing to scroll, and otherwise gives way to its two buttons,
    // a new maze and the list again, beside or below the window. On a touch
    // screen the window keeps room below it for them (a finger tall, after
    // the page's gap), so a player with no address bar is never left with
    // one maze; elsewhere they too give way where even they do not fit.
    // "Seznam labyrintů" shows the whole list until the next Open ends.
    const buttonsRoom = 44 + 16;
    let listWantedAt = null;
    function opened() {
        const shown = Module.picture();
        return shown.kind !== Module.PictureKind.Bitmap || shown.width > 0;
    }
    fit.keepBelow(() => opened() ? buttonsRoom : 0);
    function placeMazeList() {
        const aside = byId("Mazes");
        if (!aside)
            return;
        const root = document.documentElement;
        const opens = root.dataset.opens || "0";
        if (listWantedAt !== opens)
            listWantedAt = null;
        aside.classList.remove("no-room", "buttons-only");
        if (listWantedAt !== null)
            return;
        const overflows = () => root.scrollWidth > root.clientWidth || (opened() && root.scrollHeight > root.clientHeight);
        if (overflows())
            aside.classList.add("buttons-only");
        if (overflows())
            aside.classList.replace("buttons-only", "no-room");
    }
    function offerTheList() {
        byId("MazeList").addEventListener("click", () => {
            listWantedAt = document.documentElement.dataset.opens || "0";
            placeMazeList();
            byId("Samples").scrollIntoView({ block: "nearest" });
        });
    }
    trulimekForm.onLayout(placeMazeList);

    // The largest maze that fits the visible area beside (or, on a narrow
    // screen, below) the list of mazes, under the strip as it is drawn there
    // (a finger tall on a touch screen), so the window shows it whole at
    // one CSS pixel a pixel, with room below on a touch screen for the
    // buttons the list leaves. Where the window beside the list could not hold
    // that strip (a tablet held upright), the maze takes the whole width:
    // the list gives way once a maze is open, as it does wherever it would
    // leave the page to scroll.
    function fittingMazeSize() {
        const aside = byId("Mazes");
        const besides = window.innerWidth >= 720 ? (aside.offsetWidth || 360) + 16 : 0;
        const strip = fit.stripBesideMaze(trulimekForm.client().stripHeight);
        const room = window.innerWidth - 2 * fit.pageMargin - 2;
        const width = Math.max(244, Math.min(1600, room - besides >= strip.width ? room - besides : room));
        const below = fit.touchScreen.matches ? buttonsRoom : 0;
        const height = Math.max(120, Math.min(1000, Math.floor(window.innerHeight - 2 * fit.pageMargin - 2 - strip.height - below)));
        return { width, height };
    }
    // A finger covers the maze where it plays and cannot follow a passage as
    // narrow as a mouse can: on a touch screen a new maze has corridors
    // twice the generator's usual 12 pixels (the picture is drawn about one
    // CSS pixel a pixel there). The address keeps the width, so the same
    // address gives the same maze on every screen.
    const fingerCorridor = 24;
    function openNewMaze(seed, size, corridor) {
        const maze = Module.generateMaze(seed, size, corridor);
        if (maze.error) {
            Module.showError(maze.error);
            return;
        }
        const file = new File([maze.bytes], "labyrint-" + maze.seed + ".bmp");
        byId("MazeSeed").textContent = "seed " + maze.seed;
        const address = "?maze=" + maze.seed + "&size=" + maze.width + "x" + maze.height +
                        (corridor ? "&corridor=" + corridor : "");
        history.replaceState(null, "", address);
        trulimekInput.openFile(file);
    }
    function offerNewMazes() {
        byId("NewMaze").addEventListener("click", () => {
            const seed = crypto.getRandomValues(new Uint32Array(1))[0];
            const size = fittingMazeSize();
            openNewMaze(String(seed), size.width + "x" + size.height, fit.touchScreen.matches ? String(fingerCorridor) : "");
        });
        // ?maze=SEED (and &size=WxH and &corridor=N as written there) opens
        // that maze; the module reads the numbers, and refuses what they
        // are not.
        const query = new URLSearchParams(location.search);
        const seed = query.get("maze");
        if (seed !== null) {
            const fitting = fittingMazeSize();
            openNewMaze(seed, query.get("size") || fitting.width + "x" + fitting.height, query.get("corridor") || "");
        }
    }

    function acceptDroppedFiles() {
        const carriesFiles = (e) => e.dataTransfer && Array.from(e.dataTransfer.types).includes("Files");
        document.addEventListener("dragover", (e) => {
            if (!carriesFiles(e))
                return;
            e.preventDefault();
            e.dataTransfer.dropEffect = "copy";
            document.body.classList.add("dropping");
        });
        document.addEventListener("dragleave", (e) => {
            if (!e.relatedTarget)
                document.body.classList.remove("dropping");
        });
        document.addEventListener("drop", (e) => {
            document.body.classList.remove("dropping");
            if (!carriesFiles(e))
                return;
            e.preventDefault();
            trulimekInput.openFile(e.dataTransfer.files[0]);
        });
    }

    // Once the window is shown: each way of opening a maze, and the list
    // placed again as the page's room changes.
    function offer() {
        offerSamples();
        acceptDroppedFiles();
        offerNewMazes();
        offerTheList();
        window.addEventListener("resize", placeMazeList);
    }

    return { offer };
})();
