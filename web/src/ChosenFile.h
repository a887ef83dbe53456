#pragma once

// A chosen file as the page reads it into the module, for the game's page and
// the checker's alike: only the pieces the picture's reader asks for, as the
// loader reads a file on the desktop, so a large file holding a small picture
// costs the tab no more than its picture.
//
// The browser reads a file only asynchronously, and the reader cannot wait:
// it runs on the pieces read so far and stops where it asks for bytes not
// yet there; the page reads those and the reader runs again from the start.
// A piece that goes on from the last one is as long as all read so far (up
// to a cap), so a picture's file is read in a few rounds and little past
// what the picture needs.

#include "game/Picture.h"
#include "game/loader/PictureLoader.h"

#include <emscripten/val.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <span>
#include <vector>

class ChosenFile {
public:
    // Room the page fills with the file's bytes at `offset`: `length` bytes
    // at `room` in the module's memory. No room: the reader needs no more.
    struct Piece {
        std::uint8_t* room = nullptr;
        std::uint64_t offset = 0;
        std::size_t length = 0;

        // As both pages' script takes it: room, offset and length, or null.
        emscripten::val forPage() const;
    };

    // A picture file's offsets and sizes are 32-bit: no larger file can be
    // read, as on the desktop (PictureLoader.cpp).
    static bool readable(double size) { return size >= 0 && size <= 4294967296.0; }

    // Starts on a file of `size` bytes (readable), read as `format`; what
    // was held before is let go.
    void start(PictureFormat format, std::uint64_t size);
    // Starts on a file no reader takes, of which only the first `n` bytes
    // are wanted (head()); take() then gives an empty picture.
    void startHead(std::uint64_t size, std::size_t n);

    // Runs the reader on what is read so far: the next piece it needs, or
    // none once its picture or its failure is known (take() gives either).
    Piece next();

    // The picture read, or the reader's failure thrown; the file's pieces
    // are let go either way.
    Picture take();

    // The file's first bytes, as far as they were read (at most `n`).
    std::span<const std::uint8_t> head(std::size_t n) const;

    void reset();

private:
    class Source;

    // Room for the piece at `offset` the reader needs up to `end`.
    Piece room(std::uint64_t offset, std::uint64_t end);
    // Room for `length` bytes at `offset`; none, and the reader's failure
    // out of memory, when the memory cannot be had.
    Piece allot(std::uint64_t offset, std::uint64_t length);

    PictureFormat format_ = PictureFormat::Bitmap;
    std::uint64_t size_ = 0;
    std::size_t headOnly_ = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> pieces_; // by offset, never overlapping
    std::uint64_t held_ = 0;
    Picture picture_;
    std::exception_ptr failure_;
    bool done_ = false;
    Piece pending_; // made by the last round for the page to fill
};
