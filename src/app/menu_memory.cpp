#include "app/menu_memory.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/atomic_file.h"
#include "platform/file_digest.h"
#include "platform/windows_paths.h"

using Json = nlohmann::json;

namespace {

const char permissionsPart[] = "permissions";

}  // namespace

MenuMemory::MenuMemory(std::string dataFile) : dataFile(std::move(dataFile)) {}

std::string MenuMemory::Folder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base = config && config[0] == '/' ? config : WindowsPathLayer::HomeFolder() + "/.config";
    return base + "/vantorix/menus";
}

bool MenuMemory::AnyKept() {
    std::error_code error;
    return !std::filesystem::is_empty(Folder(), error) && !error;
}

std::string MenuMemory::FilePath() {
    if (!filePath) {
        std::string digest = Sha256OfFile(dataFile);
        filePath = digest.empty() ? std::string() : Folder() + "/" + digest + ".json";
    }
    return *filePath;
}

Json MenuMemory::Load() {
    std::string path = FilePath();
    std::vector<std::uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, bytes, nullptr)) return Json::object();
    // A damaged file is forgotten rather than trusted in part.
    Json memory = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    return memory.is_object() ? memory : Json::object();
}

Json MenuMemory::Part(const std::string& name) {
    Json memory = Load();
    auto found = memory.find(name);
    return found == memory.end() ? Json() : *found;
}

bool MenuMemory::SetPart(const std::string& name, const Json& value) {
    std::string path = FilePath();
    if (path.empty()) return false;
    Json memory = Load();
    memory[name] = value;
    std::error_code error;
    std::filesystem::create_directories(Folder(), error);
    return WriteFileAtomically(path, memory.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", nullptr);
}

std::optional<bool> MenuMemory::Recall(MenuReach kind, const std::string& scope) {
    Json permissions = Part(permissionsPart);
    if (!permissions.is_object()) return std::nullopt;
    auto ofKind = permissions.find(MenuReachName(kind));
    if (ofKind == permissions.end() || !ofKind->is_object()) return std::nullopt;
    auto answer = ofKind->find(scope);
    if (answer == ofKind->end() || !answer->is_string()) return std::nullopt;
    if (*answer == "allowed") return true;
    if (*answer == "denied") return false;
    return std::nullopt;
}

void MenuMemory::Keep(MenuReach kind, const std::string& scope, bool allowed) {
    Json permissions = Part(permissionsPart);
    if (!permissions.is_object()) permissions = Json::object();
    permissions[MenuReachName(kind)][scope] = allowed ? "allowed" : "denied";
    SetPart(permissionsPart, permissions);
}
