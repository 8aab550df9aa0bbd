#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// ISO 9660 read by our own hand, for the discs whose file system the image library does not
// find: an Enhanced CD's data track comes after its audio, and the library looks for the volume
// descriptor at sector 16 of the disc only.

// One entry of a folder's listing.
struct IsoFolderRecord {
    std::string name;  // Joliet's when the volume has it, else Rock Ridge's, else ISO 9660's shown
    bool folder = false;
    std::uint64_t size = 0;
    std::uint32_t extent = 0;  // its first sector, as the record gives it
};

// An ISO 9660 name as a person reads it: without its ";1" version and a trailing dot.
std::string ShownIsoName(std::string name);

// The records of a folder's listing, without "." and "..". Records that do not fit their
// listing end it; a record claiming more than the listing holds is left out.
std::vector<IsoFolderRecord> ParseIsoFolder(const unsigned char* bytes, std::size_t size, bool joliet);

// The root of a volume and whether its names are Joliet's.
struct IsoVolume {
    std::uint32_t rootExtent = 0;
    std::uint32_t rootSize = 0;
    bool joliet = false;
};

// Reads one 2,048-byte sector at the given disc sector into out; false when it cannot.
using IsoSectorReader = std::function<bool(std::uint32_t sector, unsigned char* out)>;

// The volume whose descriptors start at sector start + 16: the Joliet one when there is one,
// else the primary one; nothing when there is no ISO 9660 volume there.
std::optional<IsoVolume> FindIsoVolume(const IsoSectorReader& read, std::uint32_t start);
