#include "app/disc_drives.h"

#include <gtest/gtest.h>

#include "platform/file_layer.h"
#include "platform/windows_paths.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace {

class DiscDrivesTest : public ::testing::Test {
protected:
    void SetUp() override {
        WindowsPathLayer::Instance().ResetDrives();
        // The user's home: a folder of the test, with a disc's autorun.inf that must never count.
        folder.Write("home/autorun.inf", "[autorun]\r\n");
        environment.Set("HOME", folder / "home");
        folder.Write("home/menus/plain/menu.cdd");
        folder.Write("home/menus/disc/autorun.inf", "[autorun]\r\nopen=Setup\\Menu.exe\r\n");
        folder.Write("home/menus/disc/Setup/Data/menu.cdd");
    }
    void TearDown() override {
        WindowsPathLayer::Instance().ResetDrives();
        FileLayer::Instance().UnmountAll();
    }
    TempFolder folder;
    ScopedEnvironment environment;
};

TEST_F(DiscDrivesTest, AMenuInAFolderHasItsDiscAsDriveD) {
    struct Case {
        const char* what;
        std::string project;
        std::string disc;  // the host folder of D:
    };
    for (const Case& c : {
             Case{"a folder given", folder / "home/menus/disc", folder / "home/menus/disc"},
             Case{"a data file below an autorun.inf", folder / "home/menus/disc/Setup/Data/menu.cdd",
                  folder / "home/menus/disc"},
             Case{"a data file with none above it but the home's", folder / "home/menus/plain/menu.cdd",
                  folder / "home/menus/plain"},
         }) {
        WindowsPathLayer::Instance().ResetDrives();
        DiscDrives drives = MapDiscDrives({}, c.project);
        EXPECT_TRUE(drives.error.empty()) << c.what << ": " << drives.error;
        EXPECT_EQ(drives.project, c.project) << c.what;
        EXPECT_EQ(WindowsPathLayer::Instance().DriveFolder('D'), c.disc) << c.what;
    }
    // The way up ends at the disc's root, as on a drive.
    EXPECT_EQ(WindowsPathLayer::Instance().ToHostPath("D:\\..\\..\\menu.cdd"), folder / "home/menus/plain/menu.cdd");
}

TEST_F(DiscDrivesTest, ADriveDOfTheUsersWinsAndTheDiscTakesTheNextLetter) {
    DiscDrives drives = MapDiscDrives({{'D', folder / "home"}}, folder / "home/menus/plain/menu.cdd");
    EXPECT_TRUE(drives.error.empty()) << drives.error;
    EXPECT_EQ(WindowsPathLayer::Instance().DriveFolder('D'), folder / "home");
    EXPECT_EQ(WindowsPathLayer::Instance().DriveFolder('E'), folder / "home/menus/plain");
}

TEST_F(DiscDrivesTest, AnImageThatCannotBeReadIsOneClearMessage) {
    // The content of an ISO 9660 image's descriptor, and nothing behind it.
    std::string broken(40000, '\0');
    broken.replace(16 * 2048 + 1, 5, "CD001");
    DiscDrives drives = MapDiscDrives({}, folder.Write("broken.iso", broken));
    EXPECT_EQ(drives.error, "Cannot read " + (folder / "broken.iso") + " as a CD-ROM image.");
    drives = MapDiscDrives({{'E', folder / "broken.iso"}}, "");
    EXPECT_FALSE(drives.error.empty());
}

}  // namespace
