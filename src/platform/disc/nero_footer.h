#pragma once

#include <optional>
#include <string>

#include "platform/disc/framed_track.h"

// Whether a Nero image's footer (its chunks of track information at the end of the file) is one
// the image library can read safely. The library's reader of these chunks trusts every length
// and count it finds, and reads past its buffers on a damaged file; so a footer is checked here
// first, and one that is not sound is refused as no image.
bool NeroFooterIsSound(const std::string& hostPath);

// The first data track of a Nero image whose footer is sound, as frames of the image file;
// nothing when it has none.
std::optional<FramedTrack> NeroDataTrack(const std::string& hostPath);
