#pragma once

// The little the game needs of the operating system: reading a picture file
// and taking large blocks of memory. One implementation per system
// (PosixSystem.cpp, Win32System.cpp, with WideText.cpp on Windows);
// nothing else in game/ calls the system directly. File names are UTF-8 on
// every system; on Windows a name that is not UTF-8 names no file.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace sys {

// A regular file open for reading. Move-only; closed when destroyed.
class InputFile {
public:
    // Opens a regular file by its UTF-8 name. Empty when the file is missing,
    // cannot be read, or is no regular file (a folder, a pipe, a device):
    // only a regular file has a size to trust, and opening must never wait,
    // as a pipe would for a writer.
    static std::optional<InputFile> open(const std::string& name);

    InputFile(InputFile&& other) noexcept : handle_(std::exchange(other.handle_, noHandle)), size_(other.size_) {}
    InputFile& operator=(InputFile&& other) noexcept
    {
        if (this != &other) {
            close(handle_);
            handle_ = std::exchange(other.handle_, noHandle);
            size_ = other.size_;
        }
        return *this;
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile() { close(handle_); }

    // The size when the file was opened.
    std::uint64_t size() const { return size_; }

    // Fills `into` with the bytes at `offset`. False when the system reports
    // an error or the file ends first (it shrank since it was opened).
    bool readAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

private:
    // The system's descriptor or handle; -1 (also Windows' invalid handle)
    // once moved from.
    static constexpr std::intptr_t noHandle = -1;

    InputFile(std::intptr_t handle, std::uint64_t size) : handle_(handle), size_(size) {}
    static void close(std::intptr_t handle) noexcept; // nothing for noHandle

    std::intptr_t handle_;
    std::uint64_t size_;
};

// The name made absolute against the current folder, in the system's own form
// (UTF-8); the name as given when that fails. For messages only.
std::string absolutePath(const std::string& name);

// An uninitialised block of memory for a picture's pixels or a large table.
// A large block is aligned for huge pages and asks the system for them, since
// with small pages the page faults and address translations of a big picture
// cost more than the work done on it. Move-only; given back when destroyed.
class MemoryBlock {
public:
    MemoryBlock() = default;

    // A block of at least two huge pages is large: aligned to hugePage.
    static constexpr std::size_t hugePage = std::size_t{2} << 20;
    static constexpr bool isLarge(std::size_t bytes) { return bytes >= 2 * hugePage; }

    // `bytes` bytes, aligned at least as operator new aligns, and to hugePage
    // when large; an empty block (data() null) when they cannot be had or
    // `bytes` is 0.
    static MemoryBlock allocate(std::size_t bytes) noexcept;

    MemoryBlock(MemoryBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
    {
    }
    MemoryBlock& operator=(MemoryBlock&& other) noexcept
    {
        if (this != &other) {
            release(data_, size_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
        }
        return *this;
    }
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;
    ~MemoryBlock() { release(data_, size_); }

    void* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    MemoryBlock(void* data, std::size_t size) : data_(data), size_(size) {}
    static void release(void* data, std::size_t size) noexcept; // nothing for null

    void* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace sys
