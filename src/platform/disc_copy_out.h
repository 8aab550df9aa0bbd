#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Files of a disc image handed to another program (a document opened, printed or shown in the
// file manager) must be real files: they are copied out once into the user's cache,
// <cache>/vantorix/discs/<image>/<path inside>, where <cache> is $XDG_CACHE_HOME (when absolute)
// or ~/.cache and <image> names the image by its path's hash and its file name. Nothing else
// of a disc is ever copied out.

// What a copy out did, for the run's log.
struct DiscCopyOut {
    std::string source;  // IMAGE!/PATH
    std::string copy;    // the host path of the copy
    bool alone = false;  // the folder was too large: the file came without its neighbours
};

class DiscFiles {
public:
    // A file's folder comes with it (an HTML page with its pictures) while the folder's files
    // take at most this many bytes in all; past that the file comes alone.
    static constexpr std::uint64_t maxFolderBytes = 256ull << 20;

    // The host path to hand on for a path: itself on the host, else its copy (a file with the
    // other files of its folder; a folder with its files). "" when the copy failed.
    static std::string HostCopyOf(const std::string& path);
    // Who hears of each copy made (the run's log); none by default.
    static void SetReport(std::function<void(const DiscCopyOut&)> report);
    // The cache folder of the copies, made on demand.
    static std::string CacheFolder();
};
