#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_source.h"

// Every file the player and its scripts read goes through this layer, which sends each path to
// the source that holds it. A path is a host path, or a path inside a mounted disc image written
// IMAGE!/PATH: the image's host path, "!/", then the path inside with forward slashes, as the
// disc spells it ("/discs/Disc One.iso!/SETUP/VIDEO/BLUE.MPG"). The image's root is "IMAGE!".
// Only mounted images count, so a host folder whose name ends in "!" stays a host folder.
class FileLayer {
public:
    static FileLayer& Instance();

    // Mounts a source for the image at imageHostPath (made absolute): its files are reached from
    // then on through the root returned, "IMAGE!". Mounting the same image again replaces it.
    std::string Mount(const std::string& imageHostPath, std::shared_ptr<FileSource> source);
    void Unmount(const std::string& imageHostPath);
    void UnmountAll();

    // The image path of a layer path inside a mounted image, else "".
    std::string ImageOf(const std::string& path) const;
    bool IsInsideImage(const std::string& path) const { return !ImageOf(path).empty(); }
    // Whether a file may be written at path: never inside an image.
    bool Writable(const std::string& path) const;

    std::optional<FileEntry> Stat(const std::string& path) const;
    std::vector<FileEntry> List(const std::string& path) const;
    std::unique_ptr<FileReader> Open(const std::string& path) const;
    // The first bytes of a regular file, at most limit of them; nothing when it cannot be read.
    std::optional<std::string> ReadStart(const std::string& path, std::size_t limit) const;
    // The entry of folder named name ignoring ASCII letter case, as the source spells it: the
    // exact name when it exists, else the first case variant in byte order. The whole path.
    std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& name) const;

private:
    FileLayer() = default;
    struct Place {
        std::shared_ptr<FileSource> source;
        std::string image;  // the host path of the image file; "" for the host's own files
        std::string inner;  // the path inside the source
    };
    Place Find(const std::string& path) const;
    using Images = std::map<std::string, std::shared_ptr<FileSource>>;
    // The mounted image a path lies in, with mark set to the "!" after its name; images.end()
    // when it lies in none. The lock is held.
    Images::const_iterator MountedImageOf(const std::string& path, std::size_t& mark) const;

    mutable std::mutex mutex;
    Images images;  // the image's host path -> its source
    std::shared_ptr<FileSource> host = std::make_shared<HostFileSource>();
};

// The path of name inside folder, for layer paths as for host ones.
std::string JoinLayerPath(const std::string& folder, const std::string& name);

// The components of a path split at its slashes, without empty ones and ".", each ".." taking
// the one before it away; the way up ends at the start, as on a drive.
std::vector<std::string> NormalComponents(const std::string& path);

// The files below folder (a folder of the layer), in its sub-folders too down to maxDepth levels
// and 4,096 folders in all, whose names wanted takes; as layer paths, sorted.
std::vector<std::string> FilesBelow(const std::string& folder, int maxDepth,
                                    const std::function<bool(const std::string& name)>& wanted);
