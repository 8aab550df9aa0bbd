#include "plugins/transition_dll_manager.h"

#include <vantorix/transition_plugin.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/ascii_case.h"
#include "platform/file_layer.h"
#include "platform/host_path.h"
#include "platform/shared_library.h"

namespace {

using GetPluginName = decltype(&kxPlg_GetPluginName);

// The first buffer the name is read into, and the largest a plugin may ask for.
constexpr int firstNameBuffer = 10000;
constexpr int largestNameBuffer = 1 << 20;

// The name up to its first zero byte; a second "too small" leaves it empty.
std::string ReadName(GetPluginName getName) {
    std::vector<char> buffer(firstNameBuffer + 1, '\0');
    int size = firstNameBuffer;
    if (getName(buffer.data(), &size) == -1) {
        if (size < 0 || size >= largestNameBuffer) return {};
        size += 1;
        buffer.assign(static_cast<std::size_t>(size) + 1, '\0');
        if (getName(buffer.data(), &size) == -1) return {};
    }
    // A name without its zero byte ends at the buffer's end.
    buffer.back() = '\0';
    return buffer.data();
}

bool IsTransitionFile(const std::string& path) {
    std::size_t dot = path.rfind('.');
    return dot != std::string::npos && EqualsIgnoringAsciiCase(path.substr(dot), ".tns");
}

}  // namespace

std::vector<std::string> TransitionFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    // The plugins of a folder on a disc image, its sub-folders too, as deep as a disc's go.
    constexpr int discDepth = 8;
    if (FileLayer::Instance().IsInsideImage(folder)) return FilesBelow(folder, discDepth, IsTransitionFile);
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    for (std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        if (IsTransitionFile(it->path().string())) files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

void CKXTransitionDLLManager::Scan(const std::string& folder, const LoadGate& mayLoad) {
    plugins.clear();
    skipped.clear();
    ScanAlso(folder, mayLoad);
}

void CKXTransitionDLLManager::ScanAlso(const std::string& folder, const LoadGate& mayLoad) {
    for (const std::string& path : TransitionFilesIn(folder)) {
        // Code is never run from a disc image: it would have to be copied out first, and a disc's
        // plugins were made for another system anyway.
        if (FileLayer::Instance().IsInsideImage(path)) {
            skipped.push_back({path, "not loaded from a disc image"});
            continue;
        }
        // Loading a library runs its code; other files the loader refuses without running any.
        std::optional<std::string> start = ReadRegularFileStart(path, 4);
        if (mayLoad && start &&
            start->starts_with("\x7f"
                               "ELF") &&
            !mayLoad(path)) {
            skipped.push_back({path, "not loaded without the user's consent"});
            continue;
        }
        CKXSharedLibrary library;
        std::string error;
        if (!library.Open(path, error)) {
            skipped.push_back({path, error});
            continue;
        }
        auto getName = reinterpret_cast<GetPluginName>(library.Symbol(nameExport));
        if (!getName || !library.Symbol(settingsExport) || !library.Symbol(transitionExport)) {
            skipped.push_back({path, "not a transition plugin: it lacks an export"});
            continue;
        }
        plugins.push_back({path, ReadName(getName)});
    }
}

const CKXTransitionDLLInfo* CKXTransitionDLLManager::FindByName(const std::string& name) const {
    auto found = std::find_if(plugins.begin(), plugins.end(),
                              [&name](const CKXTransitionDLLInfo& plugin) { return plugin.name == name; });
    return found == plugins.end() ? nullptr : &*found;
}
