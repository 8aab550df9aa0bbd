#pragma once

#include <cstdio>
#include <memory>

#include "platform/file_source.h"

// A read-only stdio stream over a file of the layer, for code that reads through a FILE* (Lua's
// io library): reads and seeks go to the reader, writes fail. The stream owns the reader; nothing
// (the reader freed) when no stream could be made.
std::FILE* OpenReaderAsStdio(std::unique_ptr<FileReader> reader);
