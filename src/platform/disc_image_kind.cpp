#include "platform/disc_image_kind.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "platform/host_path.h"

namespace {

constexpr std::size_t isoSector = 2048, rawSector = 2352;
constexpr std::size_t volumeDescriptorSector = 16;
// A cue sheet or a TOC file is a few lines; a longer text is neither.
constexpr std::size_t maxSheetBytes = 64 * 1024;

bool HasAt(const std::string& bytes, std::size_t offset, const char* text) {
    return bytes.size() >= offset + std::strlen(text) && bytes.compare(offset, std::strlen(text), text) == 0;
}

// Whether a text's words include each of the words given (upper-case), whole.
bool HasWords(const std::string& upper, std::initializer_list<const char*> words) {
    for (const char* word : words) {
        bool found = false;
        for (std::size_t at = upper.find(word); at != std::string::npos && !found; at = upper.find(word, at + 1)) {
            std::size_t end = at + std::strlen(word);
            bool startsWord = at == 0 || !std::isalnum(static_cast<unsigned char>(upper[at - 1]));
            bool endsWord = end == upper.size() || !std::isalnum(static_cast<unsigned char>(upper[end]));
            found = startsWord && endsWord;
        }
        if (!found) return false;
    }
    return true;
}

DiscImageKind SheetKind(const std::string& start) {
    if (start.find('\0') != std::string::npos) return DiscImageKind::None;
    std::string upper = start;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (HasWords(upper, {"FILE", "TRACK", "INDEX"})) return DiscImageKind::CueSheet;
    if (HasWords(upper, {"TRACK"}) && (HasWords(upper, {"DATAFILE"}) || HasWords(upper, {"FILE"})) &&
        (HasWords(upper, {"CD_ROM"}) || HasWords(upper, {"CD_DA"}) || HasWords(upper, {"CD_ROM_XA"})))
        return DiscImageKind::TocFile;
    return DiscImageKind::None;
}

// Nero's footer: "NER5" and a 64-bit offset, or "NERO" and a 32-bit one, as the last bytes.
bool HasNeroFooter(const std::string& hostPath, std::uint64_t size) {
    if (size < 12) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(hostPath.c_str(), "rb"), std::fclose);
    char footer[12];
    if (!file || std::fseek(file.get(), -12, SEEK_END) != 0 || std::fread(footer, 1, 12, file.get()) != 12)
        return false;
    return std::memcmp(footer, "NER5", 4) == 0 || std::memcmp(footer + 4, "NERO", 4) == 0;
}

}  // namespace

DiscImageKind DiscImageKindOf(const std::string& hostPath) {
    struct stat info;
    if (stat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return DiscImageKind::None;
    std::optional<std::string> start = ReadRegularFileStart(hostPath, volumeDescriptorSector * rawSector + 64);
    if (!start) return DiscImageKind::None;
    if (HasAt(*start, volumeDescriptorSector * isoSector + 1, "CD001")) return DiscImageKind::Iso;
    // Raw sectors: the sync pattern, then mode 1 (data at 16) or mode 2 form 1 (data at 24).
    static const char sync[12] = {0, '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', '\xFF', 0};
    if (start->size() >= 12 && std::memcmp(start->data(), sync, 12) == 0) return DiscImageKind::RawTrack;
    if (static_cast<std::uint64_t>(info.st_size) < maxSheetBytes) {
        if (DiscImageKind sheet = SheetKind(*start); sheet != DiscImageKind::None) return sheet;
    }
    if (HasNeroFooter(hostPath, static_cast<std::uint64_t>(info.st_size))) return DiscImageKind::Nero;
    return DiscImageKind::None;
}
