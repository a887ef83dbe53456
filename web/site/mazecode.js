// A maze in the address's fragment, #maze=CODE, which no server sees: the
// module's run-length code of its pixels (web/src/MazeCode.h), deflated by
// the browser and written in base64url. For the game's page and the editor.
const trulimekMazeCode = (function () {
    // Characters of code an address carries: what every browser and mail
    // program keeps whole.
    const largest = 32 * 1024;
    // The most bytes a code inflates to; the module reads no larger picture.
    const largestInflated = 64 << 20;
    const tooLarge = "The maze in the address is too large: an address carries at most 32 KB of code. " +
                     "Nothing was opened.";
    const tooLargeToShare = "This maze's code is larger than 32 KB, too long for an address: " +
                            "save it as a file (Uložit) and share the file instead.";

    function toBase64url(bytes) {
        let text = "";
        for (let i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text).replace(/\+/g, "-").replace(/\//g, "_").replace(/=+$/, "");
    }
    // Null for anything but base64url.
    function fromBase64url(text) {
        if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
            return null;
        const plain = atob(text.replace(/-/g, "+").replace(/_/g, "/"));
        const bytes = new Uint8Array(plain.length);
        for (let i = 0; i < plain.length; ++i)
            bytes[i] = plain.charCodeAt(i);
        return bytes;
    }

    async function deflate(bytes) {
        const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate"));
        return new Uint8Array(await new Response(stream).arrayBuffer());
    }
    // Null for a stream that is not deflate or inflates beyond the largest.
    async function inflate(bytes) {
        const reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate")).getReader();
        const parts = [];
        let total = 0;
        try {
            for (;;) {
                const { done, value } = await reader.read();
                if (done)
                    break;
                total += value.length;
                if (total > largestInflated) {
                    reader.cancel();
                    return null;
                }
                parts.push(value);
            }
        } catch (e) {
            return null;
        }
        const whole = new Uint8Array(total);
        let at = 0;
        for (const part of parts) {
            whole.set(part, at);
            at += part.length;
        }
        return whole;
    }

    // The fragment for a maze's code: { fragment } or { error } when it is
    // too long for an address.
    async function fragmentOf(code) {
        const text = toBase64url(await deflate(code));
        return text.length > largest ? { error: tooLargeToShare } : { fragment: "#maze=" + text };
    }

    // The code the fragment carries, inflated, for the module to read:
    // null when it carries none, { error } when it is too large, { code }
    // otherwise, empty when it cannot be inflated (the module refuses that
    // as it refuses any other damaged code).
    async function given(hash) {
        const found = /^#maze=(.*)$/s.exec(hash === undefined ? location.hash : hash);
        if (!found)
            return null;
        if (found[1].length > largest)
            return { error: tooLarge };
        const packed = fromBase64url(found[1]);
        return { code: (packed && await inflate(packed)) || new Uint8Array(0) };
    }

    return { fragmentOf, given };
})();
