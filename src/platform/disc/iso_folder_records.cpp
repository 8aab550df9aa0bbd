#include "platform/disc/iso_folder_records.h"

#include <cstring>

namespace {

constexpr std::size_t sectorSize = 2048;
constexpr std::size_t recordHeader = 33;  // the bytes of a record before its name
// Volume descriptors follow one another up to the set's terminator; a disc has a handful.
constexpr int maxDescriptors = 32;

std::uint32_t Little32(const unsigned char* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24);
}

void AppendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// A Joliet name: UCS-2 big-endian, here as UTF-8.
std::string JolietName(const unsigned char* name, std::size_t length) {
    std::string out;
    for (std::size_t i = 0; i + 1 < length; i += 2) AppendUtf8(out, (name[i] << 8) | name[i + 1]);
    return out;
}

// The Rock Ridge name in a record's system use area: its NM entries joined; empty when none.
std::string RockRidgeName(const unsigned char* area, std::size_t size) {
    std::string name;
    std::size_t at = 0;
    while (at + 4 <= size) {
        std::size_t length = area[at + 2];
        if (length < 4 || at + length > size) break;
        if (area[at] == 'N' && area[at + 1] == 'M' && length >= 5) {
            unsigned char flags = area[at + 4];
            // The current or the parent folder's name stands for no name of its own.
            if ((flags & 0x06) == 0) name.append(reinterpret_cast<const char*>(area + at + 5), length - 5);
        }
        at += length;
    }
    return name;
}

}  // namespace

std::vector<IsoFolderRecord> ParseIsoFolder(const unsigned char* bytes, std::size_t size, bool joliet) {
    std::vector<IsoFolderRecord> records;
    std::size_t at = 0;
    while (at < size) {
        std::size_t length = bytes[at];
        // Records never cross a sector: a zero length means the rest of the sector is padding.
        if (length == 0) {
            at = (at / sectorSize + 1) * sectorSize;
            continue;
        }
        if (length < recordHeader || at + length > size) break;
        const unsigned char* record = bytes + at;
        at += length;
        std::size_t nameLength = record[32];
        if (recordHeader + nameLength > length) break;
        const unsigned char* name = record + recordHeader;
        if (nameLength == 1 && (name[0] == 0 || name[0] == 1)) continue;  // "." and ".."
        IsoFolderRecord entry;
        entry.extent = Little32(record + 2);
        entry.size = Little32(record + 10);
        entry.folder = (record[25] & 0x02) != 0;
        if (joliet) {
            entry.name = ShownIsoName(JolietName(name, nameLength));
        } else {
            std::size_t area = recordHeader + nameLength + (nameLength % 2 == 0 ? 1 : 0);
            std::string rockRidge = area < length ? RockRidgeName(record + area, length - area) : std::string();
            entry.name = !rockRidge.empty()
                             ? rockRidge
                             : ShownIsoName(std::string(reinterpret_cast<const char*>(name), nameLength));
        }
        // A name that would stand for the folder itself or its parent, or hold a separator, names no
        // entry that a path could reach.
        if (entry.name.empty() || entry.name == "." || entry.name == ".." || entry.name.find('/') != std::string::npos)
            continue;
        records.push_back(std::move(entry));
    }
    return records;
}

std::optional<IsoVolume> FindIsoVolume(const IsoSectorReader& read, std::uint32_t start) {
    std::optional<IsoVolume> primary, joliet;
    unsigned char sector[sectorSize];
    for (int i = 0; i < maxDescriptors; ++i) {
        if (!read(start + 16 + static_cast<std::uint32_t>(i), sector)) break;
        if (std::memcmp(sector + 1, "CD001", 5) != 0) break;
        unsigned char type = sector[0];
        if (type == 255) break;
        const unsigned char* root = sector + 156;
        IsoVolume volume{Little32(root + 2), Little32(root + 10), false};
        if (type == 1 && !primary) primary = volume;
        // A supplementary descriptor with UCS-2's escape sequence is Joliet's.
        bool ucs2 =
            sector[88] == '%' && sector[89] == '/' && (sector[90] == '@' || sector[90] == 'C' || sector[90] == 'E');
        if (type == 2 && ucs2 && !joliet) {
            volume.joliet = true;
            joliet = volume;
        }
    }
    return joliet ? joliet : primary;
}

std::string ShownIsoName(std::string name) {
    if (std::size_t version = name.rfind(';'); version != std::string::npos) name.erase(version);
    if (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}
