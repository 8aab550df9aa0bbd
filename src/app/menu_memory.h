#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/menu_consent.h"

// What the player keeps about one menu across runs, in one JSON file per menu:
// $XDG_CONFIG_HOME/vantorix/menus/<sha256>.json, named by the SHA-256 of its data file so that
// a copy of the same disc shares it and a changed data file is a new menu. The file is read
// and hashed only when first needed, and written atomically. Parts it does not know are kept.
class MenuMemory : public ConsentMemory {
public:
    explicit MenuMemory(std::string dataFile);
    const std::string& DataFile() const { return dataFile; }

    // The folder of all menus' files: $XDG_CONFIG_HOME (when absolute), else ~/.config, then
    // vantorix/menus.
    static std::string Folder();
    // Whether any menu's memory exists: a run reads (and hashes its data file for) its own only
    // then.
    static bool AnyKept();
    // This menu's file; "" when its data file cannot be read.
    std::string FilePath();

    // A part of the memory ("permissions", ...), null when there is none.
    nlohmann::json Part(const std::string& name);
    // Replaces a part; false when the file cannot be written.
    bool SetPart(const std::string& name, const nlohmann::json& value);

    // The user's answers kept for this menu, by kind and scope.
    std::optional<bool> Recall(MenuReach kind, const std::string& scope) override;
    void Keep(MenuReach kind, const std::string& scope, bool allowed) override;

private:
    nlohmann::json Load();

    std::string dataFile;
    std::optional<std::string> filePath;  // computed once
};
