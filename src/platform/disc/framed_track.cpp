#include "platform/disc/framed_track.h"

#include <cstring>
#include <fstream>

std::optional<FramedTrack> RawFramesTrack(const std::string& hostPath) {
    constexpr std::uint32_t raw = 2352;
    std::ifstream file(hostPath, std::ios::binary | std::ios::ate);
    if (!file) return std::nullopt;
    const auto size = static_cast<std::uint64_t>(file.tellg());
    // The volume descriptor's frame tells the mode of the track's sectors.
    constexpr std::uint64_t descriptor = 16;
    if (size < (descriptor + 1) * raw) return std::nullopt;
    unsigned char header[16];
    file.seekg(static_cast<std::streamoff>(descriptor * raw));
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return std::nullopt;
    static const unsigned char sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    if (std::memcmp(header, sync, sizeof sync) != 0 || (header[15] != 1 && header[15] != 2)) return std::nullopt;
    FramedTrack track;
    track.frameSize = raw;
    track.dataStart = header[15] == 1 ? 16 : 24;
    track.sectors = size / raw;
    return track;
}
