#include "platform/disc/disc_image_source.h"

#include <mutex>

#include "platform/disc/disc_image.h"
#include "platform/file_layer.h"

struct DiscImageSource::Shared {
    std::mutex mutex;
    std::unique_ptr<CDiscImage> image;
};

namespace {

FileEntry ToFileEntry(const CDiscImage::Entry& entry) {
    return {entry.name, entry.folder, entry.size};
}

// A file of the disc; it keeps the image open for as long as it is read.
class DiscFileReader : public FileReader {
public:
    DiscFileReader(std::shared_ptr<DiscImageSource::Shared> shared, CDiscImage::File file)
        : shared(std::move(shared)), file(file) {}
    long long ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        std::lock_guard lock(shared->mutex);
        return shared->image->Read(file, offset, buffer, size);
    }
    std::uint64_t Size() const override { return file.size; }

private:
    std::shared_ptr<DiscImageSource::Shared> shared;
    CDiscImage::File file;
};

}  // namespace

DiscImageSource::DiscImageSource(std::unique_ptr<CDiscImage> image) : shared(std::make_shared<Shared>()) {
    shared->image = std::move(image);
}

DiscImageSource::~DiscImageSource() = default;

std::optional<FileEntry> DiscImageSource::Stat(const std::string& path) const {
    std::lock_guard lock(shared->mutex);
    std::optional<CDiscImage::Entry> entry = shared->image->Stat(path);
    if (!entry) return std::nullopt;
    return ToFileEntry(*entry);
}

std::vector<FileEntry> DiscImageSource::List(const std::string& path) const {
    std::lock_guard lock(shared->mutex);
    std::vector<FileEntry> entries;
    for (const CDiscImage::Entry& entry : shared->image->List(path)) entries.push_back(ToFileEntry(entry));
    return entries;
}

std::unique_ptr<FileReader> DiscImageSource::Open(const std::string& path) const {
    std::lock_guard lock(shared->mutex);
    std::optional<CDiscImage::File> file = shared->image->OpenFile(path);
    if (!file) return nullptr;
    return std::make_unique<DiscFileReader>(shared, *file);
}

std::string MountDiscImage(const std::string& hostPath, std::string& error) {
    std::unique_ptr<CDiscImage> image = CDiscImage::Open(hostPath, error);
    if (!image) return {};
    return FileLayer::Instance().Mount(hostPath, std::make_shared<DiscImageSource>(std::move(image)));
}
