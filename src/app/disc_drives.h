#pragma once

#include <string>
#include <utility>
#include <vector>

// The drives of a run and the project to choose the menu from.
struct DiscDrives {
    std::string project;  // the project as given, or the root of the disc image it names
    std::string error;    // why a drive or the project's image could not be opened
};

// Maps the drives the user gave (--drive X:=PATH, a folder or a disc image) and the menu's own
// disc: a disc image given as the project, opened as the disc in drive D:; for a menu in a
// folder, that folder (or the disc's root above its data file) as D:. A D: the user mapped wins,
// and the disc takes the first free letter after it.
DiscDrives MapDiscDrives(const std::vector<std::pair<char, std::string>>& drives, const std::string& project);
