#include "platform/kx_text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/atomic_file.h"
#include "platform/file_layer.h"

namespace {

constexpr std::size_t blockSize = 1024;
// As many links in a row as the system itself follows.
constexpr int maxLinkDepth = 40;

}  // namespace

TextFileStatus CKXTextFile::Load(const std::string& hostPath) {
    text.clear();
    const FileLayer& files = FileLayer::Instance();
    if (hostPath.empty() || !files.Stat(hostPath)) return TextFileStatus::Missing;
    // Only regular files: a pipe would block the script and a device might never end.
    std::unique_ptr<FileReader> file = files.Open(hostPath);
    if (!file) return TextFileStatus::CannotOpen;
    if (file->Size() > maxSize) return TextFileStatus::TooLarge;

    std::string loaded;
    std::uint64_t total = 0;
    char block[blockSize];
    for (;;) {
        long long got = file->ReadAt(total, block, blockSize);
        if (got < 0) return TextFileStatus::CannotOpen;
        if (got == 0) break;
        const std::size_t size = static_cast<std::size_t>(got);
        // The file may have grown since its size was checked.
        total += size;
        if (total > maxSize) return TextFileStatus::TooLarge;
        const void* zero = std::memchr(block, 0, size);
        loaded.append(block, zero ? static_cast<const char*>(zero) - block : size);
    }
    text = std::move(loaded);
    return TextFileStatus::Ok;
}

TextFileStatus CKXTextFile::Save(const std::string& hostPath, const std::string& contents) {
    // A disc is read-only, as a CD is.
    if (hostPath.empty() || !FileLayer::Instance().Writable(hostPath)) return TextFileStatus::CannotWrite;
    // The rename would replace a link by a plain file: write to the file it points at instead.
    // The link may point at a file not yet there, which is then created.
    std::filesystem::path linked = hostPath;
    std::error_code error;
    for (int depth = 0; std::filesystem::is_symlink(linked, error); ++depth) {
        if (depth == maxLinkDepth) return TextFileStatus::CannotWrite;
        const std::filesystem::path next = std::filesystem::read_symlink(linked, error);
        if (error) return TextFileStatus::CannotWrite;
        linked = next.is_absolute() ? next : linked.parent_path() / next;
    }
    const std::string target = linked.string();
    struct stat info;
    const bool existed = stat(target.c_str(), &info) == 0;
    // Writing a read-only file fails, even though the rename could replace it.
    if (existed && (!S_ISREG(info.st_mode) || access(target.c_str(), W_OK) != 0)) {
        return TextFileStatus::CannotWrite;
    }
    if (!WriteFileAtomically(target, contents, nullptr)) return TextFileStatus::CannotWrite;
    if (existed) chmod(target.c_str(), info.st_mode & 07777);
    return TextFileStatus::Ok;
}
