#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A data track inside an image file, as frames: where the first sector's frame starts, how long
// each frame is (2,048 bytes of data alone; 2,336 of mode 2 without its sync and header; 2,352
// raw), where a frame's 2,048 bytes of data begin, how many sectors the track has, and the disc
// sector the track starts at (which a volume mastered for a later session counts from).
struct FramedTrack {
    std::uint64_t offset = 0;
    std::uint32_t frameSize = 2048;
    std::uint32_t dataStart = 0;
    std::uint64_t sectors = 0;
    std::uint32_t firstSector = 0;
};

// A file of raw 2,352-byte frames of a data track from its start (a .bin given alone, a TOC's
// MODE1_RAW file): mode 1 or mode 2 form 1, told by the frames' own header; nothing for other
// files.
std::optional<FramedTrack> RawFramesTrack(const std::string& hostPath);
