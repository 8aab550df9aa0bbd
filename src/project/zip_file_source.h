#pragma once

#include <string>

#include "project/zip_handles.h"

// Opens an archive for reading through the file layer, so that a data file or a button file in
// a disc image is read in place, like one in a folder. Nothing (with libzip's error code in
// error, or ZIP_ER_OPEN) when the file cannot be opened or is no archive.
ZipHandle OpenArchiveForReading(const std::string& path, int& error);
