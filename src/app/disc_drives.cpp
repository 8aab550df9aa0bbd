#include "app/disc_drives.h"

#include <cctype>
#include <filesystem>

#include "platform/disc/disc_image_source.h"
#include "platform/disc_image_kind.h"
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
    if (root == std::filesystem::absolute(project).lexically_normal().string()) return result;
    result.project = root;
    // The menu's own disc is D:, unless the user put something else there.
    char letter = 'D';
    while (letter < 'Z' && !paths.DriveFolder(letter).empty() && paths.DriveFolder(letter) != root) ++letter;
    paths.MapDrive(letter, root);
    return result;
}
