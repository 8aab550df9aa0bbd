#include "platform/disc/nero_footer.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

namespace {

// The library reads at most this much of a footer.
constexpr std::uint64_t maxFooterBytes = 4096;
constexpr std::uint32_t maxTracks = 99;

std::uint32_t Big32(const unsigned char* bytes) {
    return (static_cast<std::uint32_t>(bytes[0]) << 24) | (bytes[1] << 16) | (bytes[2] << 8) | bytes[3];
}

std::uint64_t Big64(const unsigned char* bytes) {
    return (static_cast<std::uint64_t>(Big32(bytes)) << 32) | Big32(bytes + 4);
}

bool Is(const unsigned char* id, const char* name) {
    return std::memcmp(id, name, 4) == 0;
}

// A DAO chunk: its common part, then one entry a track (64-bit offsets in DAOX, 32-bit in DAOI).
constexpr std::uint32_t daoCommon = 22;
std::uint32_t DaoEntry(const unsigned char* id) {
    return Is(id, "DAOX") ? 42 : 30;
}

// The size of a sector of a track mode of the track-at-once chunks; 0 for a mode the library
// does not take.
std::uint32_t TrackBlockSize(std::uint32_t mode, bool extended) {
    switch (mode) {
        case 0:
        case 2:
            return 2048;
        case 3:
            return 2336;
        case 6:
        case 0x20:
            return extended ? 0 : 2336;
        case 7:
            return 2352;
        default:
            return 0;
    }
}

// The tracks of a track-at-once chunk (ETNF, or ETN2 with 64-bit fields); 0 when the chunk is
// not sound.
std::uint32_t TrackAtOnceTracks(const unsigned char* data, std::uint32_t length, bool extended) {
    const std::uint32_t entrySize = extended ? 32 : 20;
    if (length == 0 || length % entrySize != 0 || length / entrySize > maxTracks) return 0;
    for (std::uint32_t at = 0; at < length; at += entrySize) {
        const unsigned char* entry = data + at;
        std::uint64_t start = extended ? Big64(entry) : Big32(entry);
        std::uint64_t size = extended ? Big64(entry + 8) : Big32(entry + 4);
        std::uint32_t mode = Big32(entry + (extended ? 16 : 8));
        std::uint32_t startSector = Big32(entry + (extended ? 20 : 12));
        std::uint32_t block = TrackBlockSize(mode, extended);
        if (block == 0 || size % block != 0 || static_cast<std::uint64_t>(startSector) * block != start) return 0;
    }
    return length / entrySize;
}

// The tracks of a cue chunk (CUES or CUEX): a lead-in and a lead-out entry, and two entries a
// track (its indexes 0 and 1); 0 when the chunk is not sound.
std::uint32_t CueTracks(std::uint32_t length) {
    if (length % 8 != 0) return 0;
    std::uint32_t entries = length / 8;
    if (entries < 4 || entries % 2 != 0) return 0;
    std::uint32_t tracks = (entries - 2) / 2;
    return tracks <= maxTracks ? tracks : 0;
}

// The footer's bytes, up to its magic; nothing when the file has no footer within bounds.
std::optional<std::vector<unsigned char>> ReadFooter(const std::string& hostPath) {
    std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const std::uint64_t size = static_cast<std::uint64_t>(file.tellg());
    if (size < 12) return std::nullopt;
    unsigned char tail[12];
    file.seekg(static_cast<std::streamoff>(size - 12));
    if (!file.read(reinterpret_cast<char*>(tail), 12)) return std::nullopt;
    std::uint64_t start;
    if (Is(tail + 4, "NERO")) {
        start = Big32(tail + 8);
    } else if (Is(tail, "NER5")) {
        start = Big64(tail + 4);
    } else {
        return std::nullopt;
    }
    if (start >= size - 12 || size - start > maxFooterBytes) return std::nullopt;
    std::vector<unsigned char> footer(static_cast<std::size_t>(size - start));
    file.seekg(static_cast<std::streamoff>(start));
    if (!file.read(reinterpret_cast<char*>(footer.data()), static_cast<std::streamsize>(footer.size())))
        return std::nullopt;
    footer.resize(footer.size() - 12);
    return footer;
}

// Calls visit with each chunk's identifier, data and length up to END!; false when a chunk does
// not fit or there is no END!.
template <typename Visit>
bool WalkChunks(const std::vector<unsigned char>& footer, Visit visit) {
    std::size_t at = 0;
    for (;;) {
        if (at + 8 > footer.size()) return false;
        const unsigned char* id = footer.data() + at;
        std::uint32_t length = Big32(id + 4);
        if (length > footer.size() - at - 8) return false;
        if (Is(id, "END!")) return true;
        if (!visit(id, id + 8, length)) return false;
        at += 8 + length;
    }
}

}  // namespace

bool NeroFooterIsSound(const std::string& hostPath) {
    std::optional<std::vector<unsigned char>> footer = ReadFooter(hostPath);
    if (!footer) return false;
    std::uint32_t tracks = 0;
    int trackChunks = 0;
    bool walked = WalkChunks(*footer, [&](const unsigned char* id, const unsigned char* data, std::uint32_t length) {
        if (Is(id, "CUEX") || Is(id, "CUES")) {
            tracks = CueTracks(length);
            ++trackChunks;
            return tracks > 0;
        }
        if (Is(id, "ETNF") || Is(id, "ETN2")) {
            tracks = TrackAtOnceTracks(data, length, Is(id, "ETN2"));
            ++trackChunks;
            return tracks > 0;
        }
        // A DAO chunk's track entries are read for each track defined before it, and the first always.
        if (Is(id, "DAOX") || Is(id, "DAOI")) return tracks > 0 && length >= daoCommon + tracks * DaoEntry(id);
        if (Is(id, "SINF") || Is(id, "MTYP")) return length == 4;
        if (Is(id, "CDTX")) return length % 18 == 0;
        return !Is(id, "NERO") && !Is(id, "NER5");
    });
    // Exactly one chunk says which tracks there are.
    return walked && trackChunks == 1 && tracks > 0;
}

std::optional<FramedTrack> NeroDataTrack(const std::string& hostPath) {
    if (!NeroFooterIsSound(hostPath)) return std::nullopt;
    std::optional<std::vector<unsigned char>> footer = ReadFooter(hostPath);
    std::optional<FramedTrack> found;
    std::uint32_t tracks = 0;
    WalkChunks(*footer, [&](const unsigned char* id, const unsigned char* data, std::uint32_t length) {
        if (Is(id, "CUEX") || Is(id, "CUES")) tracks = CueTracks(length);
        bool extended = Is(id, "ETN2");
        if (!found && (extended || Is(id, "ETNF"))) {
            const std::uint32_t entrySize = extended ? 32 : 20;
            for (std::uint32_t at = 0, index = 0; at < length && !found; at += entrySize, ++index) {
                const unsigned char* entry = data + at;
                std::uint32_t mode = Big32(entry + (extended ? 16 : 8));
                if (mode == 7) continue;  // audio
                FramedTrack track;
                track.offset = extended ? Big64(entry) : Big32(entry);
                track.frameSize = TrackBlockSize(mode, extended);
                track.dataStart = track.frameSize == 2048 ? 0 : 8;
                track.sectors = (extended ? Big64(entry + 8) : Big32(entry + 4)) / track.frameSize;
                // Each track after the first has two seconds of gap before it on the disc.
                track.firstSector = Big32(entry + (extended ? 20 : 12)) + index * 150;
                found = track;
            }
        }
        if (!found && (Is(id, "DAOX") || Is(id, "DAOI"))) {
            bool wide = Is(id, "DAOX");
            for (std::uint32_t index = 0; index < tracks && !found; ++index) {
                const unsigned char* entry = data + daoCommon + index * DaoEntry(id);
                std::uint32_t frame = Big32(entry + 10);
                unsigned char type = data[daoCommon + 16];  // the first track's says it for the disc
                if (type == 7 || (frame != 2048 && frame != 2336 && frame != 2352)) continue;
                std::uint64_t start = wide ? Big64(entry + 26) : Big32(entry + 22);
                std::uint64_t end = wide ? Big64(entry + 34) : Big32(entry + 26);
                if (end < start) continue;
                FramedTrack track;
                track.offset = start;
                track.frameSize = frame;
                track.dataStart = frame == 2048 ? 0 : frame == 2336 ? 8 : type == 0 ? 16 : 24;
                track.sectors = (end - start) / frame;
                found = track;
            }
        }
        return true;
    });
    return found;
}
