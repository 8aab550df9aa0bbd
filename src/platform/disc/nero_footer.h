#pragma once

#include <optional>
#include <string>

#include "platform/disc/framed_track.h"

// Whether a Nero image's footer (its chunks of track information at the end of the file) is
// sound: within the file and at most 4 KiB, every chunk within it up to its END! chunk, the
// lengths of the chunks that list tracks whole numbers of their entries, the tracks' sizes whole
// numbers of their sectors, and one chunk that says which tracks there are. A footer that is not
// is refused as no image, before anything reads its tracks.
bool NeroFooterIsSound(const std::string& hostPath);

// The first data track of a Nero image whose footer is sound, as frames of the image file;
// nothing when it has none.
std::optional<FramedTrack> NeroDataTrack(const std::string& hostPath);
