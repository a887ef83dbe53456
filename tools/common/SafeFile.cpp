#include "SafeFile.h"
#include "SafeFileSystem.h"

#include "game/loader/PictureLoader.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace tools {

namespace {

// The file a name leads to once symbolic links are followed, also a link
// whose target does not exist yet. Gives up after as many links as the
// system itself follows.
fs::path followLinks(fs::path path)
{
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)))
            break;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path;
}

fs::path resolved(const fs::path& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(followLinks(path), ec), ec);
    return ec ? path.lexically_normal() : p;
}

} // namespace

void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    const auto path = os::pathOf(fileName);
    if (!path)
        throw WriteError("cannot write " + fileName + ": the name is not valid UTF-8");
    if (os::writeIfDevice(fileName, produce))
        return;
    // The tools check that a name ends in .bmp, so the file replaced must
    // end so too: x.bmp linked to any other file is not followed.
    const fs::path target = followLinks(*path);
    os::refuseFileInNoFolder(target, fileName);
    const std::u8string targetName = target.u8string();
    const std::string replaced(targetName.begin(), targetName.end());
    if (target != *path && pictureExtensionLowerCase(replaced) != "bmp")
        throw WriteError("cannot write " + fileName + ": it is a symbolic link to " + replaced
                         + ", which is not a .bmp file; a link is followed only to one");
    os::writeBesideAndRename(target, fileName, produce);
}

bool sameFile(const std::string& a, const std::string& b)
{
    const auto pathA = os::pathOf(a);
    const auto pathB = os::pathOf(b);
    // A name the system cannot take names no file, so only the same name is
    // the same.
    if (!pathA || !pathB)
        return a == b;
    const os::Identity identity = os::identify(a, b);
    if (identity.hasA && identity.hasB)
        return identity.same;
    if (identity.hasA != identity.hasB)
        return false;
    return os::sameName(resolved(*pathA), resolved(*pathB));
}

bool namesStandardOutput(const std::string& fileName)
{
    return os::pathOf(fileName) && os::namesStandardOutput(fileName);
}

} // namespace tools
