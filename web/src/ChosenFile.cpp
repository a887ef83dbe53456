#include "ChosenFile.h"

#include "game/Errors.h"
#include "game/loader/ByteSource.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <string>
#include <utility>

namespace {

// A piece that goes on from the one before grows to as much as is held, up
// to the largest; any other (a header, an icon's image) is at least the
// smallest, as a reader of headers reads on nearby.
constexpr std::uint64_t smallestPiece = std::uint64_t{64} << 10;
constexpr std::uint64_t largestPiece = std::uint64_t{64} << 20;

// The reader asked for bytes not read yet; the room for them is made.
struct Missing {};

} // namespace

// The pieces read so far as the reader's source. A view within one piece
// points into it; one across pieces is joined in a buffer of its own, as the
// desktop reads a file into one. Where bytes are missing, the room for them
// is made at once, while the reader's picture still holds its memory, so
// the next round's picture finds its place free again.
class ChosenFile::Source final : public ByteSource {
public:
    explicit Source(ChosenFile& file) : file_(file) {}

    std::uint64_t size() const override { return file_.size_; }

    std::span<const std::uint8_t> view(std::uint64_t offset, std::size_t n) override
    {
        if (!has(offset, n))
            readError();
        if (n == 0)
            return {};
        const std::uint64_t end = offset + n;
        const auto& pieces = file_.pieces_;
        auto piece = pieces.upper_bound(offset);
        if (piece == pieces.begin())
            missing(offset, end);
        --piece;
        if (piece->first + piece->second.size() >= end)
            return std::span<const std::uint8_t>(piece->second).subspan(offset - piece->first, n);
        buffer_.resize(n);
        for (std::uint64_t at = offset; at < end; ++piece) {
            if (piece == pieces.end() || piece->first > at || piece->first + piece->second.size() <= at)
                missing(at, end);
            const std::uint64_t from = at - piece->first;
            const std::uint64_t count = std::min<std::uint64_t>(piece->second.size() - from, end - at);
            std::copy_n(piece->second.begin() + static_cast<std::ptrdiff_t>(from), count,
                        buffer_.begin() + static_cast<std::ptrdiff_t>(at - offset));
            at += count;
        }
        return {buffer_.data(), n};
    }

    void copy(std::uint64_t offset, std::span<std::uint8_t> into) override
    {
        const auto from = view(offset, into.size());
        std::copy(from.begin(), from.end(), into.begin());
    }

private:
    ChosenFile& file_;
    std::vector<std::uint8_t> buffer_;

    [[noreturn]] void missing(std::uint64_t offset, std::uint64_t end)
    {
        file_.pending_ = file_.room(offset, end);
        throw Missing{};
    }
};

emscripten::val ChosenFile::Piece::forPage() const
{
    if (!room)
        return emscripten::val::null();
    emscripten::val piece = emscripten::val::object();
    piece.set("room", static_cast<double>(reinterpret_cast<std::uintptr_t>(room)));
    piece.set("offset", static_cast<double>(offset));
    piece.set("length", static_cast<double>(length));
    return piece;
}

void ChosenFile::start(PictureFormat format, std::uint64_t size)
{
    reset();
    format_ = format;
    size_ = size;
}

void ChosenFile::startHead(std::uint64_t size, std::size_t n)
{
    reset();
    size_ = size;
    headOnly_ = std::max<std::size_t>(n, 1);
}

ChosenFile::Piece ChosenFile::next()
{
    if (done_)
        return {};
    if (headOnly_ > 0) {
        done_ = true;
        return size_ == 0 ? Piece{} : allot(0, std::min<std::uint64_t>(size_, headOnly_));
    }
    try {
        Source source(*this);
        picture_ = decodePicture(format_, source);
    } catch (const Missing&) {
        if (!done_)
            return std::exchange(pending_, {});
    } catch (...) {
        failure_ = std::current_exception();
    }
    done_ = true;
    return {};
}

ChosenFile::Piece ChosenFile::room(std::uint64_t offset, std::uint64_t end)
{
    const auto after = pieces_.upper_bound(offset);
    const std::uint64_t until = after == pieces_.end() ? size_ : after->first;
    const bool goesOn = after != pieces_.begin() && [&] {
        const auto before = std::prev(after);
        return before->first + before->second.size() == offset;
    }();
    const std::uint64_t grown = goesOn ? std::clamp(held_, smallestPiece, largestPiece) : smallestPiece;
    return allot(offset, std::min(std::max(end - offset, grown), until - offset));
}

ChosenFile::Piece ChosenFile::allot(std::uint64_t offset, std::uint64_t length)
{
    try {
        auto& bytes = pieces_.emplace(offset, std::vector<std::uint8_t>(static_cast<std::size_t>(length))).first->second;
        held_ += length;
        return {bytes.data(), offset, bytes.size()};
    } catch (const std::bad_alloc&) {
        // As the desktop's loader ends when its memory runs out.
        pieces_.clear();
        held_ = 0;
        failure_ = std::make_exception_ptr(EWin32Error(std::string(messages::outOfMemory)));
        done_ = true;
        return {};
    }
}

Picture ChosenFile::take()
{
    const std::exception_ptr failure = std::exchange(failure_, nullptr);
    Picture picture = std::move(picture_);
    reset();
    if (failure)
        std::rethrow_exception(failure);
    return picture;
}

std::span<const std::uint8_t> ChosenFile::head(std::size_t n) const
{
    if (pieces_.empty() || pieces_.begin()->first != 0)
        return {};
    const auto& first = pieces_.begin()->second;
    return std::span<const std::uint8_t>(first).first(std::min(n, first.size()));
}

void ChosenFile::reset()
{
    pieces_.clear();
    held_ = 0;
    size_ = 0;
    headOnly_ = 0;
    picture_ = Picture();
    failure_ = nullptr;
    done_ = false;
}
