#include "Warnings.h"

namespace check {

bool fitsScreen(std::int32_t width, std::int32_t height, ScreenSize screen)
{
    return std::int64_t{width} + windowExtraWidth <= screen.width
           && std::int64_t{height} + windowExtraHeight <= screen.height;
}

bool keyPixelsLookUnset(const MazeFacts& f)
{
    // A picture narrower than three pixels has its own warning.
    if (f.width < 3)
        return false;
    const std::int64_t total = std::int64_t{f.width} * f.height;
    const auto most = [&](std::int64_t count) { return count * 2 > total; };
    // The background taken for the wall, beside a problem that it makes.
    // A small drawing is mostly wall by nature, so only from this size on.
    constexpr std::int32_t smallest = 32;
    const bool problem = f.startPixels == 0 || f.finishPixels == 0 || !f.reachable;
    if (problem && most(f.wallPixels) && f.width >= smallest && f.height >= smallest)
        return true;
    // Three equal key pixels ask for a pure green start and a pure red
    // finish, which the author did not draw.
    if (f.keys.defaults && (f.startPixels == 0 || f.finishPixels == 0))
        return true;
    // The background taken for the start or the finish.
    return (f.keys.start != f.keys.wall && most(f.startPixels))
           || (f.keys.finish != f.keys.wall && most(f.finishPixels));
}

bool startPaintedNear(const MazeFacts& f) { return f.startPixels == 0 && f.nearStartColor.has_value(); }
bool finishPaintedNear(const MazeFacts& f) { return f.finishPixels == 0 && f.nearFinishColor.has_value(); }

bool looksLossy(const MazeFacts& f)
{
    // A few stray pixels are a slip of the brush; lossy compression and
    // smoothing leave them all along every edge. A start or finish painted
    // in one colour off the key is neither.
    constexpr std::int64_t fewest = 64;
    const std::int64_t near = f.nearWall.count + (startPaintedNear(f) ? 0 : f.nearStart.count)
                              + (finishPaintedNear(f) ? 0 : f.nearFinish.count);
    const std::int64_t total = std::int64_t{f.width} * f.height;
    return near >= fewest && near * 100 >= total;
}

std::vector<Warning> warningsFor(const MazeFacts& f)
{
    std::vector<Warning> w;
    // After a lossy save the near colours are many and mixed, and most of
    // what follows comes of it: that cause is named first.
    if (looksLossy(f))
        w.push_back(Warning::LossySave);
    if (keyPixelsLookUnset(f))
        w.push_back(Warning::UnsetKeyPixels);
    if (startPaintedNear(f))
        w.push_back(Warning::StartPaintedNear);
    else if (f.startPixels == 0)
        w.push_back(Warning::NoStart);
    if (finishPaintedNear(f))
        w.push_back(Warning::FinishPaintedNear);
    else if (f.finishPixels == 0)
        w.push_back(Warning::NoFinish);
    if (f.keys.start == f.keys.finish)
        w.push_back(Warning::StartIsFinish);
    if (f.keys.start == f.keys.wall)
        w.push_back(Warning::StartIsWall);
    if (f.keys.finish == f.keys.wall)
        w.push_back(Warning::FinishIsWall);
    if (!f.reachable)
        w.push_back(Warning::Unreachable);
    if (!f.cornerLeaks.empty())
        w.push_back(f.reachable && !f.reachableWithoutCorners ? Warning::OnlyThroughCorners : Warning::CornerLeak);
    if (!f.startTouchingFinish.empty())
        w.push_back(Warning::StartTouchesFinish);
    if (f.outsideBypass)
        w.push_back(Warning::OutsideBypass);
    if (!f.nearWall.empty())
        w.push_back(Warning::NearWall);
    if (!f.smoothedEdges.empty())
        w.push_back(Warning::SmoothedEdge);
    if (!f.nearStart.empty() && !startPaintedNear(f))
        w.push_back(Warning::NearStart);
    if (!f.nearFinish.empty() && !finishPaintedNear(f))
        w.push_back(Warning::NearFinish);
    if (!fitsScreen(f.width, f.height, usualScreen))
        w.push_back(Warning::LargerThanScreen);
    return w;
}

std::vector<Note> notesFor(const MazeFacts& f)
{
    std::vector<Note> n;
    if (fitsScreen(f.width, f.height, usualScreen) && !fitsScreen(f.width, f.height, smallScreen))
        n.push_back(Note::LargerThanSmallScreen);
    return n;
}

} // namespace check
