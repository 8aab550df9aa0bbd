#include "platform/menu_world.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/file_layer.h"
#include "platform/host_path.h"
#include "platform/menu_consent.h"
#include "platform/windows_paths.h"

namespace {

std::mutex grantedMutex;
std::set<std::string> granted;  // real locations

void PushComponents(std::deque<std::string>& queue, const std::string& path) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (end > start) parts.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    queue.insert(queue.begin(), parts.begin(), parts.end());
}

std::string Parent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

// Where a path really leads: every link on the way resolved, "." and ".." taken physically; the
// part that does not exist yet is appended as it is. "" for a path with a loop of links.
std::string RealLocation(const std::string& path) {
    std::error_code error;
    std::string absolute = std::filesystem::absolute(path, error).string();
    if (error) return "";
    std::deque<std::string> todo;
    PushComponents(todo, absolute);
    std::string done = "/";
    int links = 0;
    while (!todo.empty()) {
        std::string part = std::move(todo.front());
        todo.pop_front();
        if (part == ".") continue;
        if (part == "..") {
            done = Parent(done);
            continue;
        }
        std::string next = done == "/" ? "/" + part : done + "/" + part;
        struct stat info;
        if (lstat(next.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            done = next;
            continue;
        }
        if (++links > 40) return "";
        std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
        ssize_t length = readlink(next.c_str(), target.data(), target.size());
        if (length <= 0) return "";
        std::string to(target.data(), std::min<std::size_t>(static_cast<std::size_t>(length), target.size()));
        if (!to.empty() && to[0] == '/') done.assign(1, '/');
        PushComponents(todo, to);
    }
    return done;
}

bool Contains(const std::string& folder, const std::string& path) {
    return folder == "/" || path == folder || (path.starts_with(folder) && path[folder.size()] == '/');
}

// The drive (as "Z:") a real location is reached by, for the question.
std::string DriveOf(const std::string& realPath) {
    std::string windows = WindowsPathLayer::Instance().ToWindowsPath(realPath);
    return windows.size() >= 2 && windows[1] == ':' ? windows.substr(0, 2) : "Z:";
}

bool HasProgramExtension(const std::string& path) {
    static const char* const extensions[] = {"desktop", "sh",  "bash", "csh", "zsh", "ksh", "py",      "pl",
                                             "rb",      "jar", "run",  "exe", "com", "bat", "cmd",     "msi",
                                             "pif",     "scr", "vbs",  "vbe", "wsf", "wsh", "appimage"};
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string_view extension = std::string_view(path).substr(dot + 1);
    return std::any_of(std::begin(extensions), std::end(extensions),
                       [extension](const char* known) { return EqualsIgnoringAsciiCase(extension, known); });
}

bool StartsAsProgram(const std::string& path) {
    std::optional<std::string> start = ReadRegularFileStart(path, 4);
    if (!start) return false;
    return start->starts_with("#!") ||
           start->starts_with(
               "\x7f"
               "ELF") ||
           start->starts_with("MZ");
}

bool IsRealLocationInside(const std::string& real) {
    if (real.empty()) return false;
    for (const std::string& folder : WindowsPathLayer::Instance().WorldFolders()) {
        std::string realFolder = RealLocation(folder);
        if (!realFolder.empty() && Contains(realFolder, real)) return true;
    }
    std::lock_guard lock(grantedMutex);
    return granted.count(real) != 0;
}

}  // namespace

bool IsInsideMenuWorld(const std::string& hostPath) {
    if (hostPath.empty()) return false;
    // Only the player and the user mount images: the menu's disc, or a drive the user gave.
    if (FileLayer::Instance().IsInsideImage(hostPath)) return true;
    return IsRealLocationInside(RealLocation(hostPath));
}

void GrantFileToMenu(const std::string& hostPath) {
    std::string real = RealLocation(hostPath);
    if (real.empty()) return;
    std::lock_guard lock(grantedMutex);
    granted.insert(real);
}

void ForgetGrantedFiles() {
    std::lock_guard lock(grantedMutex);
    granted.clear();
}

bool MenuMayReachFile(const std::string& hostPath) {
    if (hostPath.empty() || FileLayer::Instance().IsInsideImage(hostPath)) return true;
    std::string real = RealLocation(hostPath);
    if (IsRealLocationInside(real)) return true;
    if (real.empty()) real = hostPath;
    return MenuConsent::Instance().Allows(MenuReach::Files, DriveOf(real), real);
}

bool MenuMayStartProgram(const std::string& commandLine) {
    return MenuConsent::Instance().Allows(MenuReach::Program, commandLine, commandLine);
}

bool MenuMayLoadLibrary(const std::string& path) {
    return MenuConsent::Instance().Allows(MenuReach::Library, path, path);
}

bool MenuMayOpenWithShell(const std::string& hostTarget) {
    if (LooksLikeProgram(hostTarget)) return MenuMayStartProgram(hostTarget);
    return MenuMayReachFile(hostTarget);
}

bool MenuMayOpenAddress(const std::string& address) {
    std::size_t colon = address.find(':');
    std::string_view scheme = std::string_view(address).substr(0, colon == std::string::npos ? 0 : colon);
    for (const char* free : {"http", "https", "mailto"}) {
        if (EqualsIgnoringAsciiCase(scheme, free)) return true;
    }
    return MenuMayStartProgram("xdg-open " + address);
}

bool LooksLikeProgram(const std::string& hostPath) {
    return HasProgramExtension(hostPath) || StartsAsProgram(hostPath);
}
