#pragma once

#include <string>
#include <utility>
#include <vector>

// The drives of a run and the project to choose the menu from.
struct DiscDrives {
    std::string project;  // the project as given, or the root of the disc image it names
    std::string error;    // why a drive or the project's image could not be opened
};

// Maps the drives the user gave (--drive X:=PATH, a folder or a disc image) and, when the project
// is a disc image, opens it as the disc in drive D:, or in the first free letter after a D: the
// user mapped.
DiscDrives MapDiscDrives(const std::vector<std::pair<char, std::string>>& drives, const std::string& project);
