#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_source.h"
#include "platform/host_path.h"

namespace {

// A host file read with pread, so that it keeps no position of its own.
class HostFileReader : public FileReader {
public:
    HostFileReader(int fd, std::uint64_t size) : fd(fd), size(size) {}
    ~HostFileReader() override { close(fd); }
    HostFileReader(const HostFileReader&) = delete;
    HostFileReader& operator=(const HostFileReader&) = delete;
    long long ReadAt(std::uint64_t offset, void* buffer, std::size_t count) override {
        std::size_t done = 0;
        auto* bytes = static_cast<unsigned char*>(buffer);
        while (done < count) {
            ssize_t got = pread(fd, bytes + done, count - done, static_cast<off_t>(offset + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) return done > 0 ? static_cast<long long>(done) : -1;
            if (got == 0) break;  // the end, or a file that shrank
            done += static_cast<std::size_t>(got);
        }
        return static_cast<long long>(done);
    }
    std::uint64_t Size() const override { return size; }

private:
    int fd;
    std::uint64_t size;
};

std::string BaseName(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<FileEntry> HostFileSource::Stat(const std::string& path) const {
    struct stat info;
    if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileEntry{BaseName(path), S_ISDIR(info.st_mode), static_cast<std::uint64_t>(info.st_size)};
}

std::vector<FileEntry> HostFileSource::List(const std::string& path) const {
    std::vector<FileEntry> entries;
    DIR* dir = opendir(path.c_str());
    if (!dir) return entries;
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info;
        std::string full = path == "/" ? "/" + name : path + "/" + name;
        bool known = stat(full.c_str(), &info) == 0;
        entries.push_back({name, known && S_ISDIR(info.st_mode), known ? static_cast<std::uint64_t>(info.st_size) : 0});
    }
    closedir(dir);
    return entries;
}

std::unique_ptr<FileReader> HostFileSource::Open(const std::string& path) const {
    int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0) {
        close(fd);
        return nullptr;
    }
    return std::make_unique<HostFileReader>(fd, static_cast<std::uint64_t>(info.st_size));
}
