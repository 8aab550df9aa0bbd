#pragma once

#include <string>

// What kind of disc image a host file is, told by its content and not by its name: an ISO 9660
// file (2,048-byte sectors), a raw track of 2,352-byte sectors (a .bin), a cue sheet, a cdrdao
// TOC file, or a Nero image.
enum class DiscImageKind { None, Iso, RawTrack, CueSheet, TocFile, Nero };

DiscImageKind DiscImageKindOf(const std::string& hostPath);
inline bool LooksLikeDiscImage(const std::string& hostPath) {
    return DiscImageKindOf(hostPath) != DiscImageKind::None;
}
