#include "platform/file_layer.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "platform/ascii_case.h"

namespace {

constexpr const char* imageMark = "!";

// A path inside an image with "." and ".." taken away lexically.
std::string WithinImage(const std::string& inner) {
    if (inner.find("/.") == std::string::npos) return inner;
    std::string path;
    for (const std::string& part : NormalComponents(inner)) path += "/" + part;
    return path.empty() ? "/" : path;
}

// More folders than any disc holds: a damaged disc whose folders hold themselves ends here.
constexpr int maxFoldersBelow = 4096;

void AddFilesBelow(const std::string& folder, int depth, const std::function<bool(const std::string&)>& wanted,
                   std::vector<std::string>& files, int& foldersLeft) {
    if (depth < 0 || --foldersLeft < 0) return;
    for (const FileEntry& entry : FileLayer::Instance().List(folder)) {
        std::string path = JoinLayerPath(folder, entry.name);
        if (entry.folder) {
            AddFilesBelow(path, depth - 1, wanted, files, foldersLeft);
        } else if (wanted(entry.name)) {
            files.push_back(std::move(path));
        }
    }
}

std::string AbsoluteImagePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return (error ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

}  // namespace

FileLayer& FileLayer::Instance() {
    static FileLayer layer;
    return layer;
}

std::string FileLayer::Mount(const std::string& imageHostPath, std::shared_ptr<FileSource> source) {
    std::string image = AbsoluteImagePath(imageHostPath);
    std::lock_guard lock(mutex);
    images[image] = std::move(source);
    return image + imageMark;
}

void FileLayer::Unmount(const std::string& imageHostPath) {
    std::lock_guard lock(mutex);
    images.erase(AbsoluteImagePath(imageHostPath));
}

void FileLayer::UnmountAll() {
    std::lock_guard lock(mutex);
    images.clear();
}

FileLayer::Images::const_iterator FileLayer::MountedImageOf(const std::string& path, std::size_t& mark) const {
    if (images.empty()) return images.end();
    for (mark = path.find(imageMark); mark != std::string::npos; mark = path.find(imageMark, mark + 1)) {
        if (mark + 1 != path.size() && path[mark + 1] != '/') continue;
        auto found = images.find(path.substr(0, mark));
        if (found != images.end()) return found;
    }
    return images.end();
}

FileLayer::Place FileLayer::Find(const std::string& path) const {
    std::lock_guard lock(mutex);
    std::size_t mark = 0;
    auto found = MountedImageOf(path, mark);
    if (found == images.end()) return {host, "", path};
    // A disc taken out of the drive: its image gone from where it was.
    struct stat info;
    bool present = stat(found->first.c_str(), &info) == 0;
    return {present ? found->second : nullptr, found->first,
            mark + 1 < path.size() ? WithinImage(path.substr(mark + 1)) : "/"};
}

std::string FileLayer::ImageOf(const std::string& path) const {
    // Which image, not whether it is still there: no look at the image file.
    std::lock_guard lock(mutex);
    std::size_t mark = 0;
    auto found = MountedImageOf(path, mark);
    return found == images.end() ? std::string() : found->first;
}

bool FileLayer::Writable(const std::string& path) const {
    Place place = Find(path);
    return place.source && place.source->Writable();
}

std::optional<FileEntry> FileLayer::Stat(const std::string& path) const {
    Place place = Find(path);
    if (!place.source || path.empty()) return std::nullopt;
    return place.source->Stat(place.inner);
}

std::vector<FileEntry> FileLayer::List(const std::string& path) const {
    Place place = Find(path);
    if (!place.source || path.empty()) return {};
    return place.source->List(place.inner);
}

std::unique_ptr<FileReader> FileLayer::Open(const std::string& path) const {
    Place place = Find(path);
    if (!place.source || path.empty()) return nullptr;
    return place.source->Open(place.inner);
}

std::optional<std::string> FileLayer::ReadStart(const std::string& path, std::size_t limit) const {
    std::unique_ptr<FileReader> reader = Open(path);
    if (!reader) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(limit, reader->Size())), '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        long long got = reader->ReadAt(have, bytes.data() + have, bytes.size() - have);
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        have += static_cast<std::size_t>(got);
    }
    bytes.resize(have);
    return bytes;
}

std::optional<std::string> FileLayer::MatchInFolder(const std::string& folder, const std::string& name) const {
    // A disc's own look-ups ignore case already: its listing gives the names as it spells them.
    std::optional<std::string> best;
    for (const FileEntry& entry : List(folder)) {
        if (entry.name == name) return JoinLayerPath(folder, name);
        if (EqualsIgnoringAsciiCase(entry.name, name) && (!best || entry.name < *best)) best = entry.name;
    }
    if (!best) return std::nullopt;
    return JoinLayerPath(folder, *best);
}

std::string JoinLayerPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::vector<std::string> NormalComponents(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

std::vector<std::string> FilesBelow(const std::string& folder, int maxDepth,
                                    const std::function<bool(const std::string& name)>& wanted) {
    std::vector<std::string> files;
    int foldersLeft = maxFoldersBelow;
    AddFilesBelow(folder, maxDepth, wanted, files, foldersLeft);
    std::sort(files.begin(), files.end());
    return files;
}
