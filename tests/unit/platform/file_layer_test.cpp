#include "platform/file_layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/atomic_file.h"
#include "platform/disc/disc_image_source.h"
#include "platform/disc_image_kind.h"
#include "platform/host_path.h"
#include "platform/ini_file.h"
#include "platform/kx_text_file.h"
#include "platform/reader_stdio.h"
#include "platform/windows_paths.h"
#include "temp_folder.h"

namespace {

// A menu's disc as an ISO image, mounted in the file layer for the test and let go after it.
class FileLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v xorriso >/dev/null") != 0) GTEST_SKIP() << "xorriso is missing";
        folder.Write("disc/autorun.inf", "[autorun]\r\nopen=Menu.exe\r\n");
        folder.Write("disc/Setup/Read Me.txt", "on the disc\r\n");
        folder.Write("disc/Setup/menu.ini", "[Menu]\r\nTitle=Blue\r\n");
        std::string command = "xorriso -as mkisofs -quiet -J -R -o '" + (folder / "Disc One.iso") + "' '" +
                              (folder / "disc") + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::string error;
        root = MountDiscImage(folder / "Disc One.iso", error);
        ASSERT_FALSE(root.empty()) << error;
    }
    void TearDown() override {
        FileLayer::Instance().UnmountAll();
        WindowsPathLayer::Instance().ResetDrives();
    }
    TempFolder folder;
    std::string root;
};

TEST_F(FileLayerTest, FilesOfAMountedImageAreReadInPlaceUnderImageBangPath) {
    const FileLayer& files = FileLayer::Instance();
    EXPECT_EQ(root, folder / "Disc One.iso!");
    EXPECT_EQ(files.ImageOf(root + "/Setup"), folder / "Disc One.iso");
    EXPECT_TRUE(files.Stat(root)->folder);
    ASSERT_TRUE(files.Stat(root + "/SETUP/read me.TXT"));
    EXPECT_EQ(files.Stat(root + "/SETUP/read me.TXT")->size, 13u);
    EXPECT_EQ(files.ReadStart(root + "/Setup/Read Me.txt", 100), "on the disc\r\n");
    EXPECT_EQ(files.ReadStart(root + "/Setup/Read Me.txt", 2), "on");
    EXPECT_EQ(files.ReadStart(root + "/Setup/./../../Setup/Read Me.txt", 2), "on") << "the way up ends at the root";
    EXPECT_FALSE(files.Open(root + "/Setup")) << "a folder is no file";
    EXPECT_EQ(files.List(root).size(), 2u);
    // The disc's own spelling, as the host's path helpers give it for host paths.
    EXPECT_EQ(FindHostPathIgnoringCase(root + "/setup/READ ME.TXT"), root + "/Setup/Read Me.txt");
    EXPECT_EQ(FindHostPathIgnoringCase(root + "/setup/../Setup/./menu.INI"), root + "/Setup/menu.ini");
    EXPECT_EQ(FindHostPathIgnoringCase(root + "/../../autorun.inf"), root + "/autorun.inf") << "above the root";
    EXPECT_TRUE(IsRegularFile(root + "/AUTORUN.INF"));
    EXPECT_FALSE(IsRegularFile(root + "/setup"));
    EXPECT_TRUE(HostPathExists(root + "/setup"));
    EXPECT_EQ(ReadRegularFileStart(root + "/autorun.inf", 9), "[autorun]");

    // Lua's io reads it through a stdio stream of its own.
    std::FILE* file = OpenReaderAsStdio(files.Open(root + "/Setup/Read Me.txt"));
    ASSERT_TRUE(file);
    char line[32] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, file));
    EXPECT_STREQ(line, "on the disc\r\n");
    EXPECT_EQ(std::fseek(file, 3, SEEK_SET), 0);
    EXPECT_EQ(std::fgetc(file), 't');
    EXPECT_EQ(std::fputc('x', file), EOF) << "the stream is read-only";
    std::fclose(file);
}

TEST_F(FileLayerTest, NothingIsWrittenIntoOrBesideAnImage) {
    EXPECT_FALSE(FileLayer::Instance().Writable(root + "/new.txt"));
    EXPECT_TRUE(FileLayer::Instance().Writable(folder / "new.txt"));
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(root + "/new.txt", "x", &error));
    EXPECT_NE(error.find("Read-only"), std::string::npos) << error;
    EXPECT_EQ(CKXTextFile::Save(root + "/Setup/Read Me.txt", "x"), TextFileStatus::CannotWrite);
    CKXTextFile text;
    ASSERT_EQ(text.Load(root + "/Setup/Read Me.txt"), TextFileStatus::Ok);
    EXPECT_EQ(text.Text(), "on the disc\r\n");
    CKXIniFile ini(root + "/Setup/menu.ini");
    std::string value;
    EXPECT_TRUE(ini.GetString("menu", "title", "none", 100, value));
    EXPECT_EQ(value, "Blue");
    EXPECT_FALSE(ini.SetString("Menu", "Title", "Red"));
    EXPECT_TRUE(ini.GetString("Menu", "Title", "none", 100, value));
    EXPECT_EQ(value, "Blue");
    // Nothing appeared beside the image as a folder of its name.
    EXPECT_FALSE(std::filesystem::exists(folder / "Disc One.iso!"));
}

TEST_F(FileLayerTest, AnImageTakenAwayIsADiscOutOfItsDrive) {
    std::filesystem::rename(folder / "Disc One.iso", folder / "elsewhere.iso");
    EXPECT_FALSE(FileLayer::Instance().Stat(root + "/autorun.inf"));
    EXPECT_FALSE(HostPathExists(root + "/autorun.inf"));
    EXPECT_FALSE(FileLayer::Instance().Open(root + "/autorun.inf"));
    std::filesystem::rename(folder / "elsewhere.iso", folder / "Disc One.iso");
    EXPECT_TRUE(HostPathExists(root + "/autorun.inf")) << "put back";
}

TEST_F(FileLayerTest, OnlyMountedImagesCount) {
    // A host folder whose name ends in "!" beside an image of the same name that is not mounted.
    folder.Write("plain.iso!/file.txt", "host");
    EXPECT_EQ(FileLayer::Instance().ImageOf(folder / "plain.iso!/file.txt"), "");
    EXPECT_EQ(FileLayer::Instance().ReadStart(folder / "plain.iso!/file.txt", 10), "host");
    FileLayer::Instance().Unmount(folder / "Disc One.iso");
    EXPECT_FALSE(FileLayer::Instance().Stat(root + "/autorun.inf"));
}

TEST_F(FileLayerTest, AnImageIsADriveOfWindowsPaths) {
    WindowsPathLayer& paths = WindowsPathLayer::Instance();
    ASSERT_TRUE(paths.MapDrive('D', root));
    struct Case {
        const char* windows;
        std::string host;
    };
    for (const Case& c : {Case{"d:\\setup\\READ ME.TXT", root + "/Setup/Read Me.txt"}, Case{"D:\\", root},
                          Case{"D:\\..\\..\\Setup\\menu.ini", root + "/Setup/menu.ini"},
                          Case{"D:\\Setup\\new.txt", root + "/Setup/new.txt"}}) {
        EXPECT_EQ(paths.ToHostPath(c.windows), c.host) << c.windows;
    }
    EXPECT_EQ(paths.ToWindowsPath(root + "/Setup/Read Me.txt"), "D:\\Setup\\Read Me.txt");
    EXPECT_EQ(paths.ToWindowsPath(root), "D:\\");
    // The current folder on the disc, which no process can enter, for relative paths.
    ASSERT_TRUE(paths.SetCurrentFolder(root + "/Setup"));
    EXPECT_EQ(paths.ToHostPath("read me.txt"), root + "/Setup/Read Me.txt");
    EXPECT_EQ(paths.ToHostPath("..\\autorun.inf"), root + "/autorun.inf");
}

// The directory record named name in the listing at sector extent of an ISO 9660 image: its
// offset in the image, or npos.
std::size_t RecordOffset(const std::string& iso, std::uint32_t extent, const std::string& name) {
    for (std::size_t at = extent * 2048ull; at < extent * 2048ull + 2048 && iso[at] != 0; at += std::uint8_t(iso[at])) {
        std::string recorded = iso.substr(at + 33, std::uint8_t(iso[at + 32]));
        if (recorded == name || recorded == name + ";1") return at;
    }
    return std::string::npos;
}

std::uint32_t ExtentAt(const std::string& iso, std::size_t record) {
    std::uint32_t extent = 0;
    for (int i = 3; i >= 0; --i) extent = (extent << 8) | std::uint8_t(iso[record + 2 + i]);
    return extent;
}

TEST_F(FileLayerTest, FoldersThatHoldThemselvesEndTheWalk) {
    // A plain image whose folder SETUP holds a file and two folders, both made to be SETUP itself:
    // every walk into it doubles at each level, and finds the file once a folder.
    folder.Write("loop/SETUP/A/X.TXT", "x");
    folder.Write("loop/SETUP/B/Y.TXT", "y");
    folder.Write("loop/SETUP/Z.TXT", "z");
    std::string image = folder / "loop.iso";
    std::string command = "xorriso -as mkisofs -quiet -iso-level 1 --norock -o '" + image + "' '" + (folder / "loop") +
                          "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string iso = FileContents(image);
    std::size_t setup = RecordOffset(iso, ExtentAt(iso, 16 * 2048 + 156), "SETUP");
    ASSERT_NE(setup, std::string::npos);
    std::uint32_t self = ExtentAt(iso, setup);
    for (const char* name : {"A", "B"}) {
        std::size_t record = RecordOffset(iso, self, name);
        ASSERT_NE(record, std::string::npos) << name;
        for (int i = 0; i < 4; ++i) {
            iso[record + 2 + i] = static_cast<char>(self >> (8 * i));
            iso[record + 9 - i] = static_cast<char>(self >> (8 * i));
        }
    }
    std::ofstream(image, std::ios::binary | std::ios::trunc) << iso;
    std::string error;
    std::string looped = MountDiscImage(image, error);
    ASSERT_FALSE(looped.empty()) << error;
    std::vector<std::string> files = FilesBelow(looped, 16, [](const std::string&) { return true; });
    EXPECT_GT(files.size(), 16u);
    EXPECT_LE(files.size(), 4096u) << "folders walked past the limit";
    EXPECT_TRUE(FileLayer::Instance().Stat(looped + "/SETUP/A/B/A/B"));
}

TEST(DiscImageKindTest, ToldByContentNotName) {
    TempFolder folder;
    std::string iso(40000, '\0');
    iso.replace(16 * 2048 + 1, 5, "CD001");
    std::string raw(40000, '\0');
    raw.replace(0, 12, std::string("\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\0", 12));
    std::string nero(5000, '\0');
    nero.replace(nero.size() - 12, 4, "NER5");
    std::string oldNero(5000, '\0');
    oldNero.replace(oldNero.size() - 8, 4, "NERO");
    struct Case {
        const char* name;
        std::string content;
        DiscImageKind kind;
    };
    for (const Case& c : {
             Case{"disc.dat", iso, DiscImageKind::Iso},
             Case{"track.raw", raw, DiscImageKind::RawTrack},
             Case{"sheet.txt", "FILE \"a.bin\" BINARY\r\n  TRACK 01 MODE1/2352\r\n    INDEX 01 00:00:00\r\n",
                  DiscImageKind::CueSheet},
             Case{"disc.toc", "CD_ROM\nTRACK MODE1\nDATAFILE \"a.bin\"\n", DiscImageKind::TocFile},
             Case{"disc.nrg", nero, DiscImageKind::Nero},
             Case{"old.nrg", oldNero, DiscImageKind::Nero},
             Case{"named.iso", std::string(40000, 'x'), DiscImageKind::None},
             Case{"notes.cue", "a file of tracks, in words only", DiscImageKind::None},
             Case{"empty.iso", "", DiscImageKind::None},
         }) {
        EXPECT_EQ(DiscImageKindOf(folder.Write(c.name, c.content)), c.kind) << c.name;
    }
    EXPECT_EQ(DiscImageKindOf(folder.path), DiscImageKind::None) << "a folder";
    EXPECT_EQ(DiscImageKindOf(folder / "missing.iso"), DiscImageKind::None);
}

}  // namespace
