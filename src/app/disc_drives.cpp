#include "app/disc_drives.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "platform/disc/disc_image_source.h"
#include "platform/disc_image_kind.h"
#include "platform/file_layer.h"
#include "platform/host_path.h"
#include "platform/windows_paths.h"

namespace {

// What a drive shows: a disc image's root when path is an image, else the folder itself.
std::string DriveRoot(const std::string& path, std::string& error) {
    std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    if (!IsRegularFile(absolute) || !LooksLikeDiscImage(absolute)) return absolute;
    std::string root = MountDiscImage(absolute, error);
    if (root.empty()) {
        if (!error.empty()) error[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(error[0])));
        error += ".";
    }
    return root;
}

// The folder a menu in a folder sees as its disc: the folder given; for a data file or a program
// given, the nearest folder above it that holds an autorun.inf (as a disc's root does), but never
// the user's home folder, a folder above it, or the root; else the file's own folder.
std::string DiscFolderOf(const std::string& project) {
    namespace fs = std::filesystem;
    fs::path path = fs::absolute(project).lexically_normal();
    std::optional<FileEntry> entry = FileLayer::Instance().Stat(path.string());
    if (entry && entry->folder) return path.string();
    fs::path own = path.parent_path();
    fs::path home = fs::path(WindowsPathLayer::HomeFolder()).lexically_normal();
    auto isHomeOrAbove = [&home](const fs::path& folder) {
        if (home.empty()) return false;
        fs::path relative = home.lexically_relative(folder);
        return !relative.empty() && *relative.begin() != "..";
    };
    for (fs::path folder = own; folder != folder.root_path() && !isHomeOrAbove(folder); folder = folder.parent_path()) {
        if (FindHostPathIgnoringCase((folder / "autorun.inf").string())) return folder.string();
    }
    return own.string();
}

// Puts a menu's disc in drive D:, or in the first free letter after a D: the user mapped.
void MapMenuDisc(WindowsPathLayer& paths, const std::string& root) {
    char letter = 'D';
    while (letter < 'Z' && !paths.DriveFolder(letter).empty() && paths.DriveFolder(letter) != root) ++letter;
    paths.MapDrive(letter, root);
}

}  // namespace

DiscDrives MapDiscDrives(const std::vector<std::pair<char, std::string>>& drives, const std::string& project) {
    WindowsPathLayer& paths = WindowsPathLayer::Instance();
    DiscDrives result{project, ""};
    for (const auto& [letter, path] : drives) {
        std::string root = DriveRoot(path, result.error);
        if (root.empty()) return result;
        paths.MapDrive(letter, root);
    }
    if (project.empty()) return result;
    std::string root = DriveRoot(project, result.error);
    if (root.empty()) return result;
    // A disc image is the disc; a menu in a folder has the folder it came in as its disc.
    if (root == std::filesystem::absolute(project).lexically_normal().string()) {
        MapMenuDisc(paths, DiscFolderOf(project));
        return result;
    }
    result.project = root;
    MapMenuDisc(paths, root);
    return result;
}
