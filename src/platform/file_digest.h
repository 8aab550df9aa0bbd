#pragma once

#include <string>

// The SHA-256 of a file's contents as 64 lower-case hex digits, read through the file layer (so
// a file inside a disc image works too); "" when the file cannot be read. It names a menu: its
// memory of the user's answers, its row in a scan.
std::string Sha256OfFile(const std::string& hostPath);
