// Timer1: ticks every period while the module has it on; the module says so
// only when the flag really changes, so enabling a running timer does not
// restart its period.
//
// A hidden tab gets its timers slowed to one a second or less; the ticks
// missed meanwhile, counted by the clock, are delivered at the next one, so
// a run goes on counting in a background tab as it does on the desktop
// behind other windows.
const trulimekTimer = (function () {
    let interval = 0;
    let period = 100;
    let hiddenAt = 0;
    let ticksWhileHidden = 0;
    let ended = false;

    function tick() {
        let count = 1;
        if (hiddenAt) {
            const due = Math.floor((performance.now() - hiddenAt) / period);
            count = Math.max(1, due - ticksWhileHidden);
            ticksWhileHidden += count;
            if (!document.hidden)
                hiddenAt = 0;
        }
        for (let i = 0; i < count && interval; ++i)
            Module.tick();
    }
    function set(on, ms) {
        if (on && !interval && !ended) {
            period = ms;
            interval = setInterval(tick, period);
            hiddenAt = document.hidden ? performance.now() : 0;
            ticksWhileHidden = 0;
        } else if (!on && interval) {
            clearInterval(interval);
            interval = 0;
        }
    }
    document.addEventListener("visibilitychange", () => {
        if (document.hidden && interval) {
            hiddenAt = performance.now();
            ticksWhileHidden = 0;
        }
    });

    // Once the game has ended, the timer stays off.
    function end() {
        ended = true;
        set(false);
    }

    return { set, end };
})();
