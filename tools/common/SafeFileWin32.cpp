#include "SafeFileSystem.h"

#include "game/system/WideText.h"

#include <atomic>
#include <system_error>
#include <utility>

#include <windows.h>

namespace fs = std::filesystem;

namespace tools::os {

namespace {

[[noreturn]] void fail(const std::string& fileName, DWORD error)
{
    throw WriteError("cannot write " + fileName + ": " + std::system_category().message(int(error)));
}

// The new file being written, for the console's handler; one at a time.
std::atomic<const wchar_t*> pendingFile{nullptr};

// Ctrl+C, Ctrl+Break or the console closed while a new file is written: the
// file goes first (it is opened so that it may be deleted while open, and
// disappears once the program has ended), then the program ends as it would
// have.
BOOL WINAPI removePendingFile(DWORD)
{
    if (const wchar_t* path = pendingFile.exchange(nullptr))
        DeleteFileW(path);
    return FALSE;
}

void removeOnConsoleEvents(const wchar_t* path)
{
    static const bool installed = SetConsoleCtrlHandler(removePendingFile, TRUE);
    (void)installed;
    pendingFile.store(path);
}

// The new file beside the target, written through the system's own calls,
// which can replace a file by renaming over it.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const std::string& fileName) : fileName_(fileName)
    {
        const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(L".");
        for (unsigned attempt = 0; handle_ == INVALID_HANDLE_VALUE; ++attempt) {
            path_ = folder
                    / (L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"."
                       + std::to_wstring(attempt));
            handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            const DWORD error = GetLastError();
            if (handle_ == INVALID_HANDLE_VALUE && (error != ERROR_FILE_EXISTS || attempt > 100)) {
                path_.clear();
                fail(fileName_, error);
            }
        }
        removeOnConsoleEvents(path_.c_str());
    }
    ~TemporaryFile()
    {
        pendingFile.store(nullptr);
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
        if (!path_.empty())
            DeleteFileW(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void write(const std::uint8_t* bytes, std::size_t count)
    {
        while (count > 0) {
            DWORD written = 0;
            const DWORD chunk = DWORD(std::min<std::size_t>(count, 1u << 30));
            if (!WriteFile(handle_, bytes, chunk, &written, nullptr) || written == 0)
                fail(fileName_, GetLastError());
            bytes += written;
            count -= written;
        }
    }

    void commit(const fs::path& target)
    {
        if (!FlushFileBuffers(handle_))
            fail(fileName_, GetLastError());
        CloseHandle(std::exchange(handle_, INVALID_HANDLE_VALUE));
        if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail(fileName_, GetLastError());
        pendingFile.store(nullptr);
        path_.clear();
    }

private:
    std::string fileName_;
    fs::path path_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

} // namespace

std::optional<fs::path> pathOf(const std::string& name)
{
    try {
        return fs::path(sys::toWide(name));
    } catch (const sys::InvalidText&) {
        return std::nullopt;
    }
}

bool writeIfDevice(const std::string&, const std::function<void(const ByteSink&)>&)
{
    return false;
}

void refuseFileInNoFolder(const fs::path&, const std::string&) {}

void writeBesideAndRename(const fs::path& target, const std::string& fileName,
                          const std::function<void(const ByteSink&)>& produce)
{
    // A new file takes the folder's permissions; there is no mode to keep.
    TemporaryFile file(target, fileName);
    produce([&](const std::uint8_t* bytes, std::size_t count) { file.write(bytes, count); });
    file.commit(target);
}

Identity identify(const std::string& a, const std::string& b)
{
    // The system's file identity; no inodes here. Both names convert: the
    // caller has checked.
    const fs::path pathA = *pathOf(a);
    const fs::path pathB = *pathOf(b);
    std::error_code ec;
    Identity identity;
    identity.hasA = fs::exists(pathA, ec);
    identity.hasB = fs::exists(pathB, ec);
    identity.same = identity.hasA && identity.hasB && fs::equivalent(pathA, pathB, ec) && !ec;
    return identity;
}

namespace {

// A name as the file system takes it: a part of a path loses its trailing
// dots and spaces ("r8.bmp. " is r8.bmp), "." and ".." excepted.
std::wstring asTaken(const fs::path& path)
{
    std::wstring taken;
    for (const fs::path& part : path) {
        std::wstring p = part.wstring();
        if (p != L"." && p != L"..") {
            while (!p.empty() && (p.back() == L'.' || p.back() == L' '))
                p.pop_back();
        }
        if (!taken.empty() && taken.back() != L'\\' && taken.back() != L'/')
            taken += L'\\';
        taken += p;
    }
    return taken;
}

} // namespace

bool sameName(const fs::path& a, const fs::path& b)
{
    // Letters compared as the file system does, one by one, in either case.
    const std::wstring takenA = asTaken(a);
    const std::wstring takenB = asTaken(b);
    return CompareStringOrdinal(takenA.data(), int(takenA.size()), takenB.data(), int(takenB.size()), TRUE)
           == CSTR_EQUAL;
}

bool namesStandardOutput(const std::string&)
{
    // No name for it but CON, which is the console, not standard output.
    return false;
}

} // namespace tools::os
