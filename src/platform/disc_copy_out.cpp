#include "platform/disc_copy_out.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/file_layer.h"
#include "platform/windows_paths.h"

namespace fs = std::filesystem;

namespace {

std::mutex reportMutex;
std::function<void(const DiscCopyOut&)> reportCopy;

// The folder of one image's copies: its path's hash (two images of one name stay apart) and its
// name (a person looking in the cache sees which disc it was).
std::string ImageFolder(const std::string& image) {
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : image) hash = (hash ^ c) * 1099511628211ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return DiscFiles::CacheFolder() + "/" + hex + "-" + fs::path(image).filename().string();
}

// Copies one file of the image, unless its copy is there already with its size.
bool CopyFile(const std::string& source, const std::string& target, std::uint64_t size) {
    std::error_code error;
    if (fs::is_regular_file(target, error) && fs::file_size(target, error) == size) return true;
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(source);
    if (!file) return false;
    fs::create_directories(fs::path(target).parent_path(), error);
    std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        std::string buffer(1 << 20, '\0');
        std::uint64_t done = 0;
        while (out && done < file->Size()) {
            long long got = file->ReadAt(done, buffer.data(), buffer.size());
            if (got <= 0) break;
            out.write(buffer.data(), got);
            done += static_cast<std::uint64_t>(got);
        }
        if (!out || done != file->Size()) {
            out.close();
            fs::remove(partial, error);
            return false;
        }
    }
    fs::rename(partial, target, error);
    return !error;
}

void Report(const DiscCopyOut& copy) {
    std::lock_guard lock(reportMutex);
    if (reportCopy) reportCopy(copy);
}

}  // namespace

std::string DiscFiles::CacheFolder() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    std::string cache = xdg && xdg[0] == '/' ? xdg : WindowsPathLayer::HomeFolder() + "/.cache";
    return cache + "/vantorix/discs";
}

void DiscFiles::SetReport(std::function<void(const DiscCopyOut&)> report) {
    std::lock_guard lock(reportMutex);
    reportCopy = std::move(report);
}

std::string DiscFiles::HostCopyOf(const std::string& path) {
    const FileLayer& files = FileLayer::Instance();
    std::string image = files.ImageOf(path);
    if (image.empty()) return path;
    std::optional<FileEntry> entry = files.Stat(path);
    if (!entry) return {};
    std::string inner = path.substr(image.size() + 1);  // "/SETUP/README.HTM"
    std::string copy = ImageFolder(image) + inner;
    std::string folder = entry->folder ? path : path.substr(0, path.rfind('/'));
    std::string copyFolder = entry->folder ? copy : copy.substr(0, copy.rfind('/'));
    if (folder.back() == '!') folder += "/";

    // The neighbours come along while they fit; the file itself always does.
    std::uint64_t total = 0;
    std::vector<FileEntry> neighbours;
    for (const FileEntry& other : files.List(folder)) {
        if (other.folder) continue;
        total += other.size;
        neighbours.push_back(other);
    }
    bool alone = !entry->folder && total > maxFolderBytes;
    if (!alone) {
        if (entry->folder && total > maxFolderBytes) neighbours.clear();
        for (const FileEntry& other : neighbours) {
            CopyFile(JoinLayerPath(folder, other.name), copyFolder + "/" + other.name, other.size);
        }
    }
    if (entry->folder) {
        std::error_code error;
        fs::create_directories(copy, error);
        if (error) return {};
    } else if (!CopyFile(path, copy, entry->size)) {
        return {};
    }
    Report({path, copy, alone});
    return copy;
}
