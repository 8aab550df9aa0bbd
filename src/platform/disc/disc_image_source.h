#pragma once

#include <memory>
#include <string>

#include "platform/file_source.h"

class CDiscImage;

// A disc image as a source of files: read-only, as a CD is. Its readers may run on any thread
// (sound decoders, the video player's): one lock keeps the image's reads in turn.
class DiscImageSource : public FileSource {
public:
    explicit DiscImageSource(std::unique_ptr<CDiscImage> image);
    ~DiscImageSource() override;
    std::optional<FileEntry> Stat(const std::string& path) const override;
    std::vector<FileEntry> List(const std::string& path) const override;
    std::unique_ptr<FileReader> Open(const std::string& path) const override;
    bool Writable() const override { return false; }
    // The image and its lock, kept by the source and by every file it opened.
    struct Shared;

private:
    std::shared_ptr<Shared> shared;
};

// Opens the image at hostPath and mounts it in the file layer: its root ("IMAGE!"), or "" with
// a message in error when it is no image that can be read.
std::string MountDiscImage(const std::string& hostPath, std::string& error);
