// A maze handed from one page of the site to another, in the browser's
// IndexedDB (no server sees it): the editor's and the checker's "Hrát" give
// the game's page a file to open as a chosen one (index.html#play), and the
// editor keeps its drawing and its history there while the game is played.
const trulimekHandover = (function () {
    function database() {
        return new Promise((resolve, reject) => {
            const request = indexedDB.open("trulimek", 1);
            request.onupgradeneeded = () => request.result.createObjectStore("handover");
            request.onsuccess = () => resolve(request.result);
            request.onerror = () => reject(request.error);
        });
    }
    async function run(mode, act) {
        const db = await database();
        try {
            return await new Promise((resolve, reject) => {
                const t = db.transaction("handover", mode);
                const request = act(t.objectStore("handover"));
                t.oncomplete = () => resolve(request.result);
                t.onerror = t.onabort = () => reject(t.error);
            });
        } finally {
            db.close();
        }
    }
    const put = (key, value) => run("readwrite", (store) => store.put(value, key));
    const get = (key) => run("readonly", (store) => store.get(key));

    // Opens the game's page on the file `bytes` named `name`; `back` is the
    // page "Upravit" returns to.
    async function play(name, bytes, back) {
        await put("play", { name, bytes, back });
        location.href = "index.html#play";
    }

    // On the game's page: the maze the address gives, through the window's
    // Open command as a chosen file. A handed-over file (#play), or a code
    // (#maze=), which the module turns into the file; a code it refuses is
    // the window's error, and the maze open stays.
    async function openGiven() {
        if (location.hash === "#play") {
            const handed = await get("play");
            if (!handed)
                return;
            const edit = document.getElementById("EditMaze");
            edit.href = handed.back;
            edit.hidden = false;
            await trulimekInput.openFile(new File([handed.bytes], handed.name));
            return;
        }
        const given = await trulimekMazeCode.given();
        if (!given)
            return;
        const file = given.error ? given : Module.bmpFromCode(given.code);
        if (file.error)
            Module.showError(file.error);
        else
            await trulimekInput.openFile(new File([file.bytes.slice()], "labyrint.bmp"));
    }

    return { put, get, play, openGiven };
})();
