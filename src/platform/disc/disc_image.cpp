#include "platform/disc/disc_image.h"

#include <cdio/cdio.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include <unistd.h>

#include "platform/ascii_case.h"
#include "platform/disc/framed_track.h"
#include "platform/disc/iso_folder_records.h"
#include "platform/disc/nero_footer.h"
#include "platform/disc_image_kind.h"
#include "platform/host_path.h"

namespace {

constexpr std::size_t sectorSize = ISO_BLOCKSIZE;
// Deeper than any disc's folders, so that a directory record that points back up ends.
constexpr int maxDepth = 64;
// Larger than any disc's folder listing: a directory record that claims more is damaged, and the
// library would set aside all of it before reading.
constexpr std::uint64_t maxFolderBytes = 16u << 20;

// The name as a person reads it: ISO 9660 names lose their ";1" version and a trailing dot.
std::string ShownName(const iso9660_stat_t& stat) {
    std::string name = stat.filename;
    return name == "." || name == ".." ? name : ShownIsoName(name);
}

std::vector<std::string> Components(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/' || c == '\\') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// The lines of a cue sheet or a cdrdao TOC file, without their leading blanks. A sheet is a few
// lines; what a file holds past its first 64 KiB is no sheet's.
std::vector<std::string> SheetLines(const std::string& sheetPath) {
    std::string text(64 * 1024, '\0');
    std::ifstream sheet(sheetPath, std::ios::binary);
    sheet.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(sheet.gcount()));
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos) lines.push_back(line.substr(first));
    }
    return lines;
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The file a FILE (or a TOC's DATAFILE) line names, in quotes or as one word; empty for other lines.
std::string SheetFileName(const std::string& line) {
    std::string upper = Upper(line);
    if (upper.rfind("FILE ", 0) != 0 && upper.rfind("DATAFILE ", 0) != 0) return {};
    std::size_t open = line.find('"'), close = line.rfind('"');
    std::size_t word = line.find(' ') + 1;
    return open != std::string::npos && close > open ? line.substr(open + 1, close - open - 1)
                                                     : line.substr(word, line.find(' ', word) - word);
}

// Where a file a sheet names is: beside the sheet, unless its name is absolute.
std::string SheetFilePath(const std::string& sheetPath, const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return (std::filesystem::path(sheetPath).parent_path() / name).string();
}

// Whether every file a sheet names is a regular file: the image drivers open them as they are,
// and a named pipe or a device in their place would never end or never answer.
bool SheetNamesOnlyRegularFiles(const std::string& sheetPath) {
    for (const std::string& line : SheetLines(sheetPath)) {
        std::string name = SheetFileName(line);
        if (!name.empty() && !IsRegularFile(SheetFilePath(sheetPath, name))) return false;
    }
    return true;
}

// The file of a cue sheet's or a cdrdao TOC file's first track when that is a data track; empty
// otherwise. The file is the one the sheet names (FILE, or DATAFILE in a TOC), beside the sheet:
// libcdio's own guess is the sheet's name with another extension, and its TOC driver takes the
// sizes of sectors wrongly (2,352 bytes for MODE1, whose sectors hold 2,048).
// rawFrames tells whether the track's mode names raw sectors (MODE1/2352, MODE1_RAW, ...).
std::string DataTrackFileOf(const std::string& sheetPath, bool& rawFrames) {
    std::string fileName;
    bool inFirstTrack = false, data = false;
    for (const std::string& line : SheetLines(sheetPath)) {
        std::string upper = Upper(line);
        std::string named = SheetFileName(line);
        if (!named.empty() && fileName.empty()) {
            fileName = named;
            // In a TOC file the track comes before its file: the first track's file ends the look.
            if (inFirstTrack) break;
        } else if (upper.rfind("TRACK ", 0) == 0) {
            if (inFirstTrack) break;
            inFirstTrack = true;
            data = upper.find("MODE1") != std::string::npos || upper.find("MODE2") != std::string::npos;
            rawFrames = upper.find("_RAW") != std::string::npos || upper.find("/2352") != std::string::npos;
            // In a cue sheet the file comes first: its first track says all.
            if (!fileName.empty()) break;
        }
    }
    if (!data || fileName.empty()) return {};
    std::string path = SheetFilePath(sheetPath, fileName);
    return IsRegularFile(path) ? path : std::string();
}

struct StatList {
    CdioList_t* list = nullptr;
    ~StatList() {
        if (list) iso9660_filelist_free(list);
    }
};

}  // namespace

// The image through one of three roads: an ISO 9660 file read by libcdio directly; a CD image
// format (BIN/CUE, TOC) through libcdio's image drivers, which give the data track's sectors; or
// a data track's frames in a file (a Nero image, raw frames alone), read by our own hand.
struct CDiscImage::Handle {
    iso9660_t* iso = nullptr;
    CdIo_t* cdio = nullptr;
    std::FILE* frames = nullptr;
    FramedTrack framed;
    std::uint64_t imageBytes = 0;  // how much the image holds at most
    std::uint64_t rootBytes = 0;   // the size of the root folder's listing
    // A volume libcdio does not find (an Enhanced CD's data track after its audio, a track in
    // frames), read by our own hand: its root, and what its sector numbers are counted from.
    std::optional<IsoVolume> ownVolume;
    lsn_t ownBase = 0;
    ~Handle() {
        if (iso) iso9660_close(iso);
        if (cdio) cdio_destroy(cdio);
        if (frames) std::fclose(frames);
    }
    // The volume of a data track in frames of a file; false when there is none.
    bool OpenFrames(const std::string& file, const FramedTrack& track) {
        frames = std::fopen(file.c_str(), "rb");
        if (!frames) return false;
        framed = track;
        std::error_code unknown;
        imageBytes = std::filesystem::file_size(file, unknown);
        auto read = [this](std::uint32_t sector, unsigned char* out) {
            return ReadSectors(out, static_cast<lsn_t>(sector), 1);
        };
        ownVolume = FindIsoVolume(read, 0);
        if (!ownVolume) return false;
        // Sectors counted from the disc's start, for a track that does not start it.
        std::uint32_t root = ownVolume->rootExtent, first = track.firstSector;
        if (first > 0 && root >= first && root - first < track.sectors) ownBase = -static_cast<lsn_t>(first);
        return true;
    }
    // The size of the root folder's listing, as the volume descriptor gives it, read once.
    void MeasureRoot() {
        if (ownVolume) {
            rootBytes = ownVolume->rootSize;
            return;
        }
        iso9660_stat_t* root = iso ? iso9660_ifs_stat(iso, "/") : iso9660_fs_stat(cdio, "/");
        rootBytes = root ? root->size : UINT64_MAX;
        if (root) iso9660_stat_free(root);
    }
    // The volume of the first data track that comes after audio (an Enhanced CD's), which the
    // library, looking at sector 16 of the disc only, does not find. Its sector numbers count from
    // the disc's start as a second session's do, or from the track's own start.
    bool FindDataTrackVolume() {
        track_t first = cdio_get_first_track_num(cdio), count = cdio_get_num_tracks(cdio);
        if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK) return false;
        for (track_t track = first; track < first + count; ++track) {
            if (cdio_get_track_format(cdio, track) == TRACK_FORMAT_AUDIO) continue;
            lsn_t start = cdio_get_track_lsn(cdio, track);
            if (start <= 0) return false;
            auto read = [this](std::uint32_t sector, unsigned char* out) {
                return ReadSectors(out, static_cast<lsn_t>(sector), 1);
            };
            ownVolume = FindIsoVolume(read, static_cast<std::uint32_t>(start));
            if (!ownVolume) return false;
            ownBase = ownVolume->rootExtent < static_cast<std::uint32_t>(start) ? start : 0;
            return true;
        }
        return false;
    }
    bool ReadSectors(void* out, lsn_t lsn, std::size_t count) const {
        if (frames) {
            for (std::size_t i = 0; i < count; ++i) {
                std::uint64_t sector = static_cast<std::uint64_t>(lsn) + i;
                if (lsn < 0 || sector >= framed.sectors) return false;
                auto at = static_cast<off_t>(framed.offset + sector * framed.frameSize + framed.dataStart);
                if (fseeko(frames, at, SEEK_SET) != 0 ||
                    std::fread(static_cast<unsigned char*>(out) + i * sectorSize, sectorSize, 1, frames) != 1)
                    return false;
            }
            return true;
        }
        if (iso)
            return iso9660_iso_seek_read(iso, out, lsn, static_cast<long>(count)) ==
                   static_cast<long>(count * sectorSize);
        return cdio_read_data_sectors(cdio, out, lsn, ISO_BLOCKSIZE, static_cast<std::uint32_t>(count)) ==
               DRIVER_OP_SUCCESS;
    }
};

struct CDiscImage::Located {
    std::string discPath;  // the disc's own spelling, for the library
    Entry entry;
    lsn_t lsn = 0;
};

// One entry of a folder, with what finding its own entries takes.
struct CDiscImage::Child {
    Located located;
};

std::vector<CDiscImage::Child> CDiscImage::Children(const Located& folder) const {
    std::vector<Child> children;
    const Handle& disc = *handle;
    if (folder.entry.size > maxFolderBytes || folder.entry.size > disc.imageBytes) return children;
    if (disc.ownVolume) {
        std::size_t sectors = static_cast<std::size_t>((folder.entry.size + sectorSize - 1) / sectorSize);
        std::vector<unsigned char> listing(sectors * sectorSize);
        if (sectors == 0 || !disc.ReadSectors(listing.data(), folder.lsn, sectors)) return children;
        for (IsoFolderRecord& record : ParseIsoFolder(listing.data(), folder.entry.size, disc.ownVolume->joliet)) {
            Located child;
            child.entry = {std::move(record.name), record.folder, record.size};
            child.lsn = static_cast<lsn_t>(record.extent) + disc.ownBase;
            children.push_back({std::move(child)});
        }
        return children;
    }
    StatList list{disc.iso ? iso9660_ifs_readdir(disc.iso, folder.discPath.c_str())
                           : iso9660_fs_readdir(disc.cdio, folder.discPath.c_str())};
    if (!list.list) return children;
    CdioListNode_t* node;
    _CDIO_LIST_FOREACH(node, list.list) {
        auto* stat = static_cast<iso9660_stat_t*>(_cdio_list_node_data(node));
        std::string name = ShownName(*stat);
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) continue;
        Located child;
        child.discPath = folder.discPath + (folder.discPath.size() > 1 ? "/" : "") + stat->filename;
        child.entry = {name, stat->type == iso9660_stat_s::_STAT_DIR, stat->size};
        child.lsn = stat->lsn;
        children.push_back({std::move(child)});
    }
    return children;
}

namespace {

// The library's own warnings (a file that is no image, a sector it cannot read) would reach the
// player's standard error; what matters comes back as results.
void QuietLibrary(cdio_log_level_t, const char*) {}

}  // namespace

std::unique_ptr<CDiscImage> CDiscImage::Open(const std::string& hostPath, std::string& error) {
    cdio_log_set_handler(QuietLibrary);
    std::unique_ptr<CDiscImage> image(new CDiscImage);
    image->handle = std::make_unique<Handle>();
    auto opened = [&image] {
        image->handle->MeasureRoot();
        return std::move(image);
    };
    std::error_code unknown;
    image->handle->imageBytes = std::filesystem::file_size(hostPath, unknown);
    image->handle->iso = iso9660_open_ext(hostPath.c_str(), ISO_EXTENSION_ALL);
    if (image->handle->iso) return opened();
    // A .bin is opened through the .cue beside it.
    std::string source = hostPath;
    if (char* cue = cdio_is_binfile(hostPath.c_str())) {
        if (access(cue, R_OK) == 0) source = cue;
        free(cue);
    }
    // A sheet whose first track is data of 2,048-byte sectors: its file is an ISO 9660 file.
    bool rawTrack = false;
    std::string track = DataTrackFileOf(source, rawTrack);
    if (!track.empty()) {
        image->handle->imageBytes = std::filesystem::file_size(track, unknown);
        image->handle->iso = iso9660_open_ext(track.c_str(), ISO_EXTENSION_ALL);
        if (image->handle->iso) return opened();
    }
    // Each image format through its own road.
    std::optional<FramedTrack> frames;
    std::vector<driver_id_t> drivers;
    const bool sheetSafe = SheetNamesOnlyRegularFiles(source);
    switch (DiscImageKindOf(source)) {
        case DiscImageKind::CueSheet:
            if (sheetSafe) drivers = {DRIVER_BINCUE};
            break;
        case DiscImageKind::TocFile:
            // libcdio's TOC driver misreads raw tracks, and loses memory refusing them.
            if (!rawTrack && sheetSafe) drivers = {DRIVER_CDRDAO};
            if (rawTrack) frames = RawFramesTrack(track);
            break;
        case DiscImageKind::Nero:
            // libcdio's Nero driver trusts every length it reads and shifts 2,048-byte sectors.
            frames = NeroDataTrack(source);
            track = source;
            break;
        case DiscImageKind::RawTrack:
            frames = RawFramesTrack(source);
            track = source;
            break;
        default:
            break;
    }
    for (driver_id_t driver : drivers) {
        CdIo_t* cdio = cdio_open(source.c_str(), driver);
        if (!cdio) continue;
        image->handle->cdio = cdio;
        lsn_t sectors = cdio_get_disc_last_lsn(cdio);
        image->handle->imageBytes = sectors > 0 ? static_cast<std::uint64_t>(sectors) * sectorSize : 0;
        if (iso9660_fs_read_superblock(cdio, ISO_EXTENSION_ALL) || image->handle->FindDataTrackVolume())
            return opened();
        image->handle->cdio = nullptr;
        cdio_destroy(cdio);
    }
    if (frames && image->handle->OpenFrames(track, *frames)) return opened();
    error = "cannot read " + hostPath + " as a CD-ROM image";
    return nullptr;
}

CDiscImage::~CDiscImage() = default;

std::optional<CDiscImage::Located> CDiscImage::Locate(const std::string& path) const {
    std::vector<std::string> parts = Components(path);
    if (parts.size() > maxDepth) return std::nullopt;
    Located found;
    found.discPath = "/";
    found.entry.folder = true;
    found.entry.size = handle->rootBytes;
    if (handle->ownVolume) found.lsn = static_cast<lsn_t>(handle->ownVolume->rootExtent) + handle->ownBase;
    for (const std::string& part : parts) {
        if (!found.entry.folder) return std::nullopt;
        bool matched = false;
        for (Child& child : Children(found)) {
            if (!EqualsIgnoringAsciiCase(child.located.entry.name, part)) continue;
            found = std::move(child.located);
            matched = true;
            break;
        }
        if (!matched) return std::nullopt;
    }
    return found;
}

std::optional<CDiscImage::Entry> CDiscImage::Stat(const std::string& path) const {
    std::optional<Located> found = Locate(path);
    if (!found) return std::nullopt;
    return found->entry;
}

std::vector<CDiscImage::Entry> CDiscImage::List(const std::string& path) const {
    std::vector<Entry> entries;
    std::optional<Located> found = Locate(path);
    if (!found || !found->entry.folder) return entries;
    for (Child& child : Children(*found)) entries.push_back(std::move(child.located.entry));
    return entries;
}

std::optional<CDiscImage::File> CDiscImage::OpenFile(const std::string& path) const {
    std::optional<Located> found = Locate(path);
    if (!found || found->entry.folder) return std::nullopt;
    return File{found->entry.size, static_cast<std::uint32_t>(found->lsn)};
}

long long CDiscImage::Read(const File& file, std::uint64_t offset, void* buffer, std::size_t size) const {
    if (offset >= file.size || size == 0) return 0;
    size = static_cast<std::size_t>(std::min<std::uint64_t>(size, file.size - offset));
    auto* out = static_cast<unsigned char*>(buffer);
    unsigned char sector[sectorSize];
    std::size_t done = 0;
    while (done < size) {
        std::uint64_t at = offset + done;
        auto lsn = static_cast<lsn_t>(file.firstSector + at / sectorSize);
        std::size_t within = at % sectorSize, left = size - done;
        // Whole sectors go straight to the caller; a part of one goes through our own. An image
        // cut short gives what it has, one sector at a time.
        if (within == 0 && left >= sectorSize) {
            std::size_t count = std::min<std::size_t>(left / sectorSize, 64);
            bool read = handle->ReadSectors(out + done, lsn, count);
            if (!read && count > 1) {
                count = 1;
                read = handle->ReadSectors(out + done, lsn, 1);
            }
            if (!read) return done > 0 ? static_cast<long long>(done) : -1;
            done += count * sectorSize;
            continue;
        }
        if (!handle->ReadSectors(sector, lsn, 1)) return done > 0 ? static_cast<long long>(done) : -1;
        std::size_t take = std::min(left, sectorSize - within);
        std::memcpy(out + done, sector + within, take);
        done += take;
    }
    return static_cast<long long>(done);
}
