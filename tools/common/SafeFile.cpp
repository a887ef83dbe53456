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

fs::path validPath(const std::string& fileName)
{
    const auto path = os::pathOf(fileName);
    if (!path)
        throw WriteError("cannot write " + fileName + ": the name is not valid UTF-8");
    return *path;
}

std::string utf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The tools check that a name ends in .bmp, so the file replaced must end so
// too: x.bmp linked to any other file is not followed.
void refuseLinkToOther(const fs::path& path, const fs::path& target, const std::string& fileName)
{
    const std::string replaced = utf8(target);
    if (target != path && pictureExtensionLowerCase(replaced) != "bmp")
        throw WriteError("cannot write " + fileName + ": it is a symbolic link to " + replaced
                         + ", which is not a .bmp file; a link is followed only to one");
}

} // namespace

void writeFileSafely(const std::string& fileName, const std::function<void(const ByteSink&)>& produce)
{
    const fs::path path = validPath(fileName);
    if (os::writeIfDevice(fileName, produce))
        return;
    const fs::path target = followLinks(path);
    os::refuseFileInNoFolder(target, fileName);
    refuseLinkToOther(path, target, fileName);
    os::writeBesideAndRename(target, fileName, produce);
}

void refuseUnwritableName(const std::string& fileName)
{
    const fs::path path = validPath(fileName);
    const fs::path target = followLinks(path);
    std::error_code ec;
    const fs::file_type type = fs::status(target, ec).type();
    if (type != fs::file_type::not_found && type != fs::file_type::regular && type != fs::file_type::directory)
        return; // a device or a pipe, written to as it is
    refuseLinkToOther(path, target, fileName);
    if (type == fs::file_type::directory)
        throw WriteError("cannot write " + fileName + ": it is a folder");
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (type == fs::file_type::not_found && !fs::is_directory(folder, ec))
        throw WriteError("cannot write " + fileName + ": " + utf8(folder)
                         + (fs::exists(folder, ec) ? " is not a folder" : " does not exist"));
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
