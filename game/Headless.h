#pragma once

#include "Game.h"
#include "KeyColors.h"
#include "OpenMaze.h"
#include "Picture.h"

#include <cstdint>
#include <string>

// A host without a window, for tests and tools: a plain status record, a
// timer flag, and ticks delivered by the caller.

struct HeadlessStatus final : StatusDisplay {
    std::string text = "0.0";
    TColor background = clWhite;

    std::string caption() const override { return text; }
    void setCaption(const std::string& caption) override { text = caption; }
    TColor color() const override { return background; }
    void setColor(TColor color) override { background = color; }
};

// Counts the times the flag actually changed to on, so a test can see that
// enabling a running timer did not restart it.
struct HeadlessTimer final : StopwatchTimer {
    int starts = 0;

private:
    void startTicks() override { ++starts; }
    void stopTicks() override {}
};

struct PicturePixels final : PixelSource {
    const Picture* picture = nullptr;

    explicit PicturePixels(const Picture& p) : picture(&p) {}
    TColor pixel(std::int32_t x, std::int32_t y) const override { return picture->pixel(x, y); }
};

// A whole game on a picture in memory.
class HeadlessGame final : private MazeHost {
public:
    GameState state;
    HeadlessStatus status;
    HeadlessTimer timer;

    HeadlessGame() = default;
    explicit HeadlessGame(Picture maze) { open(std::move(maze)); }

    // As the Open command after a successful load: the key colours anew,
    // the phase kept. Throws as readKeyColors does, after the picture has
    // replaced the previous one.
    KeyColors open(Picture maze) { return openMaze(state, *this, std::move(maze)); }

    // A pointer event; ignored until a maze has been opened.
    void move(std::int32_t x, std::int32_t y)
    {
        if (enabled_)
            pointerMove(state, PicturePixels(picture_), status, timer, x, y);
    }

    // One 100 ms tick, delivered only while the timer is enabled.
    void tick()
    {
        if (timer.enabled())
            stopwatchTick(state, status);
    }

    bool enabled() const { return enabled_; }
    const Picture& picture() const { return picture_; }

private:
    Picture picture_;
    bool enabled_ = false;

    Picture& replacePicture(Picture picture) override
    {
        picture_ = std::move(picture);
        return picture_;
    }
    void fitToPicture(std::int32_t, std::int32_t) override {}
    void enablePointer() override { enabled_ = true; }
};
