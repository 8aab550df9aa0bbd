#pragma once

#include <string>

class QIODevice;

// A file of the file layer (a host file, or one inside a disc image) as a read-only Qt device,
// read in place: what the web player is served a movie from. Null when it cannot be opened.
QIODevice* OpenLayerFileDevice(const std::string& path);
