#include "platform/disc/disc_image.h"
#include "platform/disc/nero_footer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>
#include <string>

#include "temp_folder.h"

namespace {

// A disc's files: a menu's folders with mixed-case long names, a file of several sectors whose
// bytes tell their own offset, and an empty file.
class DiscImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xorriso >/dev/null") != 0) GTEST_SKIP() << "xorriso is missing";
        folder.Write("disc/autorun.inf", "[autorun]\r\nopen=Menu.exe\r\n");
        folder.Write("disc/Setup/Video Clips/Blue Movie.mpg", Counting(5000));
        folder.Write("disc/Setup/empty.txt", "");
    }
    static std::string Counting(std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i % 251);
        return bytes;
    }
    // Opens the image at path and reads the disc's movie (at moviePath, as the disc spells it or
    // not) whole: the image, or nothing after the failure is told.
    static std::unique_ptr<CDiscImage> OpenReadingMovie(
        const std::string& path, const std::string& what,
        const std::string& moviePath = "Setup/Video Clips/Blue Movie.mpg") {
        std::string error;
        std::unique_ptr<CDiscImage> image = CDiscImage::Open(path, error);
        if (!image) {
            ADD_FAILURE() << what << ": " << error;
            return nullptr;
        }
        std::optional<CDiscImage::File> movie = image->OpenFile(moviePath);
        if (!movie) {
            ADD_FAILURE() << what << ": no " << moviePath;
            return nullptr;
        }
        std::string buffer(5000, '\0');
        EXPECT_EQ(image->Read(*movie, 0, buffer.data(), buffer.size()), 5000) << what;
        EXPECT_TRUE(buffer == Counting(5000)) << what << ": the bytes differ";
        return image;
    }
    std::string MakeImage(const std::string& name, const std::string& options) {
        std::string image = folder / name;
        std::string command =
            "xorriso -as mkisofs -quiet " + options + " -o '" + image + "' '" + (folder / "disc") + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return image;
    }
    TempFolder folder;
};

TEST_F(DiscImageTest, NamesAsTheDiscSpellsThemFoundIgnoringCase) {
    struct Case {
        const char* what;
        const char* options;
        const char* movie;  // how the disc spells the movie's path
    };
    for (Case c : {Case{"Joliet and Rock Ridge", "-J -R", "Setup/Video Clips/Blue Movie.mpg"},
                   Case{"Joliet", "-J --norock", "Setup/Video Clips/Blue Movie.mpg"},
                   Case{"Rock Ridge", "-R", "Setup/Video Clips/Blue Movie.mpg"},
                   Case{"level 1, 8.3 names", "-iso-level 1 --norock", "SETUP/VIDEO_CL/BLUE_MOV.MPG"}}) {
        std::string error;
        auto image = CDiscImage::Open(MakeImage(std::string(c.what) + ".iso", c.options), error);
        ASSERT_TRUE(image) << c.what << ": " << error;
        std::optional<CDiscImage::Entry> movie = image->Stat(c.movie);
        ASSERT_TRUE(movie) << c.what;
        EXPECT_EQ(movie->size, 5000u) << c.what;
        EXPECT_FALSE(movie->folder) << c.what;
        // Letter case and separators do not matter, as on the discs' own system.
        std::string shouted = c.movie;
        for (char& ch : shouted) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_TRUE(image->Stat("\\" + shouted)) << c.what;
        std::set<std::string> root;
        for (const CDiscImage::Entry& entry : image->List("/")) root.insert(entry.name + (entry.folder ? "/" : ""));
        EXPECT_EQ(root.size(), 2u) << c.what;
        EXPECT_TRUE(image->Stat("")->folder) << c.what;
        EXPECT_FALSE(image->Stat("Setup/missing.txt")) << c.what;
        EXPECT_FALSE(image->Stat(std::string(c.movie) + "/below")) << c.what << ": a file has no children";
        EXPECT_TRUE(image->List(c.movie).empty()) << c.what;
    }
}

TEST_F(DiscImageTest, FilesReadAtAnyOffset) {
    std::string error;
    auto image = CDiscImage::Open(MakeImage("menu.iso", "-J -R"), error);
    ASSERT_TRUE(image) << error;
    std::optional<CDiscImage::File> movie = image->OpenFile("setup/video clips/blue movie.mpg");
    ASSERT_TRUE(movie);
    const std::string expected = Counting(5000);
    struct Case {
        std::uint64_t offset;
        std::size_t size;
        long long read;
    };
    // Within a sector, across sectors, whole sectors from a boundary, up to and past the end.
    for (Case c : {Case{0, 10, 10}, Case{2040, 20, 20}, Case{2048, 4096, 2952}, Case{100, 5000, 4900},
                   Case{4999, 10, 1}, Case{5000, 10, 0}, Case{9000, 10, 0}}) {
        std::string buffer(c.size, '\xFF');
        long long read = image->Read(*movie, c.offset, buffer.data(), buffer.size());
        ASSERT_EQ(read, c.read) << c.offset << "+" << c.size;
        if (read > 0) {
            EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(read)),
                      expected.substr(static_cast<std::size_t>(c.offset), static_cast<std::size_t>(read)))
                << c.offset << "+" << c.size;
        }
    }
    std::optional<CDiscImage::File> empty = image->OpenFile("SETUP/EMPTY.TXT");
    ASSERT_TRUE(empty);
    char byte = 0;
    EXPECT_EQ(image->Read(*empty, 0, &byte, 1), 0);
    EXPECT_FALSE(image->OpenFile("Setup")) << "a folder is no file";
}

// The sectors of an ISO 9660 file as a raw CD track: 2,352 bytes each, the sync pattern, the
// sector's address and mode 1, its 2,048 bytes of data, and room for the error codes (left
// zero: readers of images do not check them).
std::string RawMode1Track(const std::string& iso) {
    std::string raw;
    for (std::size_t lba = 0; lba * 2048 < iso.size(); ++lba) {
        std::string sector(2352, '\0');
        std::fill(sector.begin() + 1, sector.begin() + 11, '\xFF');
        std::size_t address = lba + 150;  // two seconds of lead-in
        auto bcd = [](std::size_t value) { return static_cast<char>(((value / 10) << 4) | (value % 10)); };
        sector[12] = bcd(address / (75 * 60));
        sector[13] = bcd(address / 75 % 60);
        sector[14] = bcd(address % 75);
        sector[15] = 1;
        std::copy_n(iso.begin() + static_cast<std::ptrdiff_t>(lba * 2048), 2048, sector.begin() + 16);
        raw += sector;
    }
    return raw;
}

// The same as a mode 2 form 1 track: the sync pattern, the address and mode 2, the subheader
// twice, the data, and room for the error codes.
std::string RawMode2Track(const std::string& iso) {
    std::string raw = RawMode1Track(iso), track;
    for (std::size_t at = 0; at < raw.size(); at += 2352) {
        std::string sector = raw.substr(at, 16);
        sector[15] = 2;
        sector += std::string("\0\0\x08\0\0\0\x08\0", 8) + raw.substr(at + 16, 2048) + std::string(280, '\0');
        track += sector;
    }
    return track;
}

TEST_F(DiscImageTest, CueSheetsAndTocFilesOfEveryTrackLayout) {
    std::string iso = FileContents(MakeImage("menu.iso", "-J -R"));
    std::string audio(2352 * 300, '\0');
    struct Case {
        const char* sheet;
        std::string text;
        const char* track;  // the data file's name
        std::string data;
    };
    const std::string index = "    INDEX 01 00:00:00\r\n";
    for (const Case& c : {
             Case{"mode2.cue", "FILE \"mode2.bin\" BINARY\r\n  TRACK 01 MODE2/2352\r\n" + index, "mode2.bin",
                  RawMode2Track(iso)},
             Case{"mixed.cue",
                  "FILE \"mixed.bin\" BINARY\r\n  TRACK 01 MODE1/2048\r\n" + index +
                      "  TRACK 02 AUDIO\r\n    INDEX 01 00:05:00\r\n",
                  "mixed.bin", iso + audio},
             Case{"mixed raw.cue",
                  "FILE \"mixed raw.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n" + index +
                      "  TRACK 02 AUDIO\r\n    INDEX 01 00:05:00\r\n",
                  "mixed raw.bin", RawMode1Track(iso) + audio},
             Case{"disc.toc", "CD_ROM\n\nTRACK MODE1\nDATAFILE \"data.iso\"\n", "data.iso", iso},
             Case{"raw.toc", "CD_ROM\n\nTRACK MODE1_RAW\nDATAFILE \"raw.bin\"\n", "raw.bin", RawMode1Track(iso)},
         }) {
        folder.Write(c.track, c.data);
        OpenReadingMovie(folder.Write(c.sheet, c.text), c.sheet);
    }
}

TEST_F(DiscImageTest, EnhancedCdsDataTrackAfterTheAudio) {
    // Four minutes of silence, then the data track: its sector numbers count from the disc's start
    // (a second session's, as such discs were made) or from the track's own.
    constexpr int audioSectors = 18000;
    const std::string audio(2352u * audioSectors, '\0');
    struct Case {
        const char* options;
        const char* movie;  // how the disc spells it
        std::set<std::string> root;
    };
    const std::string longMovie = "Setup/Video Clips/Blue Movie.mpg";
    for (const Case& c : {Case{"-J -R", longMovie.c_str(), {"autorun.inf", "Setup"}},
                          Case{"-R", longMovie.c_str(), {"autorun.inf", "Setup"}},
                          Case{"-iso-level 1 --norock", "SETUP/VIDEO_CL/BLUE_MOV.MPG", {"AUTORUN.INF", "SETUP"}}}) {
        for (bool session : {true, false}) {
            std::string options = std::string(c.options) + (session ? " -C 0,18000" : "");
            std::string what = options;
            std::string track = RawMode1Track(FileContents(MakeImage("track.iso", options)));
            folder.Write("enhanced.bin", audio + track);
            folder.Write("enhanced.cue",
                         "FILE \"enhanced.bin\" BINARY\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                         "  TRACK 02 MODE1/2352\r\n    INDEX 01 04:00:00\r\n");
            auto image = OpenReadingMovie(folder / "enhanced.cue", what, c.movie);
            ASSERT_TRUE(image) << what;
            std::set<std::string> root;
            for (const CDiscImage::Entry& e : image->List("/")) root.insert(e.name);
            EXPECT_EQ(root, c.root) << what;
        }
    }
}

// Nero's chunks, big-endian: an identifier, a length, the data.
std::string Big(std::uint64_t value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

std::string Chunk(const char* id, const std::string& data) {
    return std::string(id, 4) + Big(data.size(), 4) + data;
}

// A Nero image of one mode 1 track written at once, gap sectors into the image: the ISO 9660
// sectors, then the footer.
std::string NeroImage(const std::string& iso, bool version55, std::uint32_t gap = 0) {
    const std::uint64_t start = gap * 2048ull;
    std::string track = version55
                            ? Chunk("ETN2", Big(start, 8) + Big(iso.size(), 8) + Big(0, 4) + Big(gap, 4) + Big(0, 8))
                            : Chunk("ETNF", Big(start, 4) + Big(iso.size(), 4) + Big(0, 4) + Big(gap, 4) + Big(0, 4));
    std::string footer = track + Chunk("SINF", Big(1, 4)) + Chunk("END!", "");
    const std::uint64_t at = start + iso.size();
    std::string magic = version55 ? "NER5" + Big(at, 8) : Big(0, 4) + "NERO" + Big(at, 4);
    return std::string(start, '\0') + iso + footer + magic;
}

// A Nero image written disc at once: two seconds of gap, then the track's frames (2,048 bytes of
// data, or raw frames of 2,352), listed by a cue chunk and a DAOX chunk.
std::string NeroDiscAtOnce(const std::string& iso, bool raw) {
    const std::uint32_t frame = raw ? 2352 : 2048;
    std::string track = raw ? RawMode1Track(iso) : iso;
    const std::uint64_t index1 = 150ull * frame, end = index1 + track.size();
    std::string cue = Chunk("CUEX", std::string(32, '\0'));
    std::string dao =
        Chunk("DAOX", Big(0, 4) + std::string(13, '\0') + std::string(3, '\0') + "\x01\x01" + std::string(10, '\0') +
                          Big(frame, 4) + std::string(4, '\0') + Big(0, 8) + Big(index1, 8) + Big(end, 8));
    std::string footer = cue + dao + Chunk("END!", "");
    return std::string(index1, '\0') + track + footer + "NER5" + Big(end, 8);
}

TEST_F(DiscImageTest, NeroImagesAndDamagedFooters) {
    std::string iso = FileContents(MakeImage("menu.iso", "-J -R"));
    // Written disc at once, of either sector size.
    for (bool raw : {false, true}) {
        OpenReadingMovie(folder.Write("dao.nrg", NeroDiscAtOnce(iso, raw)), raw ? "raw frames" : "2,048 bytes");
    }
    // Versions 5.0 and 5.5 written track at once; a track at the image's start, and one after a gap.
    for (std::uint32_t gap : {0u, 150u}) {
        for (bool version55 : {true, false}) {
            std::string what = std::string(version55 ? "NER5" : "NERO") + " gap " + std::to_string(gap);
            OpenReadingMovie(folder.Write("disc.nrg", NeroImage(iso, version55, gap)), what,
                             "setup/video clips/blue movie.mpg");
        }
    }
    // Footers the image library would read past its buffers on are refused before it sees them.
    std::string good = NeroImage(iso, true);
    EXPECT_TRUE(NeroFooterIsSound(folder.Write("good.nrg", good)));
    const std::size_t footer = iso.size();
    auto damaged = [&](std::size_t at, const std::string& bytes) {
        std::string image = good;
        image.replace(at, bytes.size(), bytes);
        return image;
    };
    struct Case {
        const char* what;
        std::string image;
    };
    for (const Case& c : {
             Case{"a chunk longer than the footer", damaged(footer + 4, Big(100000, 4))},
             Case{"a footer before the file's start", damaged(good.size() - 8, Big(1ull << 40, 8))},
             Case{"a footer far from the end", damaged(good.size() - 8, Big(16, 8))},
             Case{"no end chunk", damaged(footer + 32 + 8 + 8 + 4, "XXXX")},
             Case{"a track of a mode with no size", damaged(footer + 8 + 16, Big(9, 4))},
             Case{"a track of part of a sector", damaged(footer + 8 + 8, Big(iso.size() - 1, 8))},
             Case{"no track", damaged(footer, "XXXX")},
         }) {
        EXPECT_FALSE(NeroFooterIsSound(folder.Write("damaged.nrg", c.image))) << c.what;
    }
}

TEST_F(DiscImageTest, BinCueImagesInBothSectorLayouts) {
    std::string iso = FileContents(MakeImage("menu.iso", "-J -R"));
    struct Case {
        const char* mode;
        std::string track;
        const char* opened;  // the file opened: the .cue, or the .bin beside it
    };
    for (Case c : {Case{"MODE1/2048", iso, "cue"}, Case{"MODE1/2352", RawMode1Track(iso), "cue"},
                   Case{"MODE1/2352", RawMode1Track(iso), "bin"}}) {
        std::string base = std::string("disc ") + (c.mode[6] == '2' && c.mode[7] == '0' ? "2048" : "2352");
        folder.Write(base + ".bin", c.track);
        folder.Write(base + ".cue",
                     "FILE \"" + base + ".bin\" BINARY\r\n  TRACK 01 " + c.mode + "\r\n    INDEX 01 00:00:00\r\n");
        std::string what = std::string(c.mode) + " " + c.opened;
        auto image = OpenReadingMovie(folder / (base + "." + c.opened), what, "SETUP/Video Clips/blue movie.MPG");
        ASSERT_TRUE(image) << what;
        EXPECT_EQ(image->List("/").size(), 2u) << what;
    }
    std::string error;
    // A sheet of another name than its track's, whose track's name holds the word TRACK.
    std::filesystem::rename(folder / "disc 2048.bin", folder / "TRACK one.bin");
    folder.Write("sheet.cue", "FILE \"TRACK one.bin\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n");
    auto named = CDiscImage::Open(folder / "sheet.cue", error);
    ASSERT_TRUE(named) << error;
    EXPECT_TRUE(named->Stat("SETUP/EMPTY.TXT"));
    folder.Write("lost.cue", "FILE \"nowhere.bin\" BINARY\r\n  TRACK 01 MODE1/2048\r\n    INDEX 01 00:00:00\r\n");
    EXPECT_FALSE(CDiscImage::Open(folder / "lost.cue", error)) << "a .cue whose .bin is missing";
}

TEST_F(DiscImageTest, WhatIsNoImageOrIsCutShortIsRefusedOrReadAsFarAsItGoes) {
    std::string error;
    EXPECT_FALSE(CDiscImage::Open(folder / "missing.iso", error));
    EXPECT_NE(error.find("missing.iso"), std::string::npos);
    EXPECT_FALSE(CDiscImage::Open(folder.Write("text.iso", std::string(100000, 'x')), error));
    EXPECT_FALSE(CDiscImage::Open(folder.path, error)) << "a folder";

    // Sheets naming what is no regular file, which the image drivers would wait on for good.
    ASSERT_EQ(mkfifo((folder / "pipe.bin").c_str(), 0600), 0);
    std::filesystem::create_directory(folder / "folder.bin");
    for (const char* named : {"pipe.bin", "folder.bin", "/dev/zero"}) {
        for (const char* mode : {"MODE1/2048", "MODE1/2352"}) {
            std::string sheet = std::string("FILE \"") + named + "\" BINARY\r\n  TRACK 01 " + mode + "\r\n" +
                                "    INDEX 01 00:00:00\r\n";
            EXPECT_FALSE(CDiscImage::Open(folder.Write("odd.cue", sheet), error)) << named << " " << mode;
        }
    }

    // A raw track that ends inside a sector: what whole sectors hold still reads.
    std::string raw = RawMode1Track(FileContents(MakeImage("raw.iso", "-J -R")));
    folder.Write("cut.bin", raw.substr(0, raw.size() - 1000));
    folder.Write("cut.cue", "FILE \"cut.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n");
    auto cutRaw = CDiscImage::Open(folder / "cut.cue", error);
    ASSERT_TRUE(cutRaw) << error;
    std::optional<CDiscImage::File> whole5000 = cutRaw->OpenFile("Setup/Video Clips/Blue Movie.mpg");
    ASSERT_TRUE(whole5000);
    std::string read(5000, '\0');
    EXPECT_EQ(cutRaw->Read(*whole5000, 0, read.data(), read.size()), 5000);

    // The image cut in the middle of the movie: what is there reads, the rest is an error.
    std::string whole = MakeImage("whole.iso", "-J -R");
    auto full = CDiscImage::Open(whole, error);
    ASSERT_TRUE(full) << error;
    std::optional<CDiscImage::File> movie = full->OpenFile("Setup/Video Clips/Blue Movie.mpg");
    ASSERT_TRUE(movie);
    std::filesystem::resize_file(whole, (movie->firstSector + 1) * 2048ull);
    auto cut = CDiscImage::Open(whole, error);
    ASSERT_TRUE(cut) << error;
    std::string buffer(5000, '\0');
    EXPECT_EQ(cut->Read(*movie, 0, buffer.data(), buffer.size()), 2048);
    EXPECT_EQ(cut->Read(*movie, 3000, buffer.data(), 10), -1);

    // A root folder whose record claims 2 GB: no listing, and nothing set aside for it.
    std::string damaged = MakeImage("damaged.iso", "--norock");
    std::string bytes = FileContents(damaged);
    const std::size_t rootSize = 16 * 2048 + 156 + 10;  // the volume descriptor's root record
    const char huge[8] = {'\xFF', '\xFF', '\xFF', '\x7F', '\x7F', '\xFF', '\xFF', '\xFF'};
    bytes.replace(rootSize, 8, huge, 8);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bytes;
    auto opened = CDiscImage::Open(damaged, error);
    if (opened) {
        EXPECT_TRUE(opened->List("/").empty());
        EXPECT_FALSE(opened->Stat("SETUP/EMPTY.TXT"));
    }
}

}  // namespace
