// Shared by the game's and the checker's pages, appended to each module's
// glue before the page's own code.
"use strict";

// Copies a chosen file into the module's memory at `buffer`, 16 MiB at a
// time, so a large file is never held twice; false, with the buffer freed,
// when the browser cannot read the file.
async function trulimekReadInto(file, buffer) {
    const chunk = 16 << 20;
    try {
        for (let at = 0; at < file.size; at += chunk) {
            const part = new Uint8Array(await file.slice(at, Math.min(file.size, at + chunk)).arrayBuffer());
            HEAPU8.set(part, buffer + at);
        }
        return true;
    } catch (e) {
        _free(buffer);
        return false;
    }
}
