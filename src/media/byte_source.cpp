#include "media/byte_source.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/file_layer.h"

namespace {

// Where a seek lands, or -1 outside 0..size.
std::int64_t SeekTarget(std::int64_t position, std::int64_t size, std::int64_t offset, int whence) {
    std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position : size;
    if ((offset > 0 && base > INT64_MAX - offset) || base + offset < 0 || base + offset > size) return -1;
    return base + offset;
}

// The position and size both kinds keep.
class PositionedBytes : public CKXByteSource {
public:
    explicit PositionedBytes(std::int64_t size) : size(size) {}
    bool Seek(std::int64_t offset, int whence) override {
        std::int64_t target = SeekTarget(position, size, offset, whence);
        if (target < 0) return false;
        position = target;
        return true;
    }
    std::int64_t Tell() const override { return position; }
    std::int64_t Size() const override { return size; }

protected:
    const std::int64_t size;
    std::int64_t position = 0;
};

class FileBytes : public PositionedBytes {
public:
    explicit FileBytes(std::unique_ptr<FileReader> file)
        : PositionedBytes(static_cast<std::int64_t>(file->Size())), file(std::move(file)) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        if (count <= 0) return 0;
        // The end, a read error, or a file that shrank: fewer bytes or none.
        long long got = file->ReadAt(static_cast<std::uint64_t>(position), buffer, static_cast<std::size_t>(count));
        std::int64_t done = got > 0 ? got : 0;
        position += done;
        return done;
    }

private:
    std::unique_ptr<FileReader> file;
};

class BlockBytes : public PositionedBytes {
public:
    BlockBytes(const unsigned char* data, std::size_t size)
        : PositionedBytes(static_cast<std::int64_t>(size)), data(data) {}
    std::int64_t Read(void* buffer, std::int64_t count) override {
        std::int64_t done = std::max<std::int64_t>(0, std::min(count, size - position));
        if (done > 0) std::memcpy(buffer, data + position, static_cast<std::size_t>(done));
        position += done;
        return done;
    }

private:
    const unsigned char* data;
};

}  // namespace

std::unique_ptr<CKXByteSource> OpenFileBytes(const std::string& path) {
    std::unique_ptr<FileReader> file = FileLayer::Instance().Open(path);
    if (!file) return nullptr;
    return std::make_unique<FileBytes>(std::move(file));
}

std::unique_ptr<CKXByteSource> MemoryBytes(const unsigned char* data, std::size_t size) {
    return std::make_unique<BlockBytes>(data, size);
}
