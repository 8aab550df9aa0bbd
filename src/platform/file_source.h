#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a folder listing or a look-up tells of one entry.
struct FileEntry {
    std::string name;  // as the source spells it
    bool folder = false;
    std::uint64_t size = 0;
};

// A file opened for reading: its bytes at any offset, without a position of its own, so that
// any number of readers (a stream, a decoder, a zip source) can keep theirs on top of it.
class FileReader {
public:
    virtual ~FileReader() = default;
    // Reads up to size bytes from offset: the bytes read (0 at the end), or -1 on an error.
    virtual long long ReadAt(std::uint64_t offset, void* buffer, std::size_t size) = 0;
    virtual std::uint64_t Size() const = 0;
};

// A tree of files: the host's own folders, or a disc image. Paths inside use forward slashes
// from the tree's root.
class FileSource {
public:
    virtual ~FileSource() = default;
    // What is at path; nothing when there is nothing (or the source cannot be read any more).
    virtual std::optional<FileEntry> Stat(const std::string& path) const = 0;
    // The entries of a folder, without "." and ".."; empty when path is no folder.
    virtual std::vector<FileEntry> List(const std::string& path) const = 0;
    // A regular file opened for reading; nothing when path is none.
    virtual std::unique_ptr<FileReader> Open(const std::string& path) const = 0;
    // Whether files can be written: a disc never can.
    virtual bool Writable() const = 0;
};

// The host's own files, read and written where they are.
class HostFileSource : public FileSource {
public:
    std::optional<FileEntry> Stat(const std::string& path) const override;
    std::vector<FileEntry> List(const std::string& path) const override;
    std::unique_ptr<FileReader> Open(const std::string& path) const override;
    bool Writable() const override { return true; }
};
