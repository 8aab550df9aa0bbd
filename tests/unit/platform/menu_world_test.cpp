#include "platform/menu_world.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/menu_consent.h"
#include "platform/windows_paths.h"
#include "scoped_consent.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A disc as D:, drive C: in the data home, a drive the user mapped, and a home outside them all.
class MenuWorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        layer.SetDataHome(temp / "data");
        layer.ResetDrives();
        fs::create_directories(temp / "disc");
        fs::create_directories(temp / "mapped");
        fs::create_directories(temp / "home");
        layer.MapDrive('D', temp / "disc");
        layer.MapDrive('E', temp / "mapped");
        ForgetGrantedFiles();
    }
    void TearDown() override {
        layer.ResetDrives();
        layer.SetDataHome("");
        ForgetGrantedFiles();
    }

    WindowsPathLayer& layer = WindowsPathLayer::Instance();
    TempFolder temp;
};

TEST_F(MenuWorldTest, TheDiscDriveCAndMappedDrivesAreInsideAndLinksAreFollowed) {
    std::string home = temp / "home";
    temp.Write("home/secret.txt", "secret");
    fs::create_directory_symlink(home, temp / "disc/escape");
    fs::create_symlink(home + "/new.txt", temp / "disc/dangling.txt");
    fs::create_symlink(temp / "disc/loop", temp / "disc/loop");
    fs::create_directory_symlink(temp / "disc", temp / "home/to-disc");
    struct Case {
        std::string path;
        bool inside;
    };
    const Case cases[] = {
        {temp / "disc/menu.cdd", true},
        {temp / "disc/not/yet/there.txt", true},
        {layer.ToHostPath("C:\\Windows\\win.ini"), true},
        {temp / "mapped/notes.txt", true},
        {home + "/secret.txt", false},
        {"/etc/passwd", false},
        {temp / "disc/../home/secret.txt", false},
        {temp / "disc/escape/secret.txt", false},  // a link on the disc into the home
        {temp / "disc/dangling.txt", false},       // a write through it would land in the home
        {temp / "disc/loop", false},
        {temp / "home/to-disc/menu.cdd", true},  // a link into the disc leads inside
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsInsideMenuWorld(c.path), c.inside) << c.path;
    // Windows paths cannot climb out of the disc.
    EXPECT_TRUE(IsInsideMenuWorld(layer.ToHostPath("D:\\..\\..\\..\\etc\\passwd")));

    // What the user picked in a dialog is the menu's; Z: mapped by the user is the user's choice.
    GrantFileToMenu(home + "/secret.txt");
    EXPECT_TRUE(IsInsideMenuWorld(home + "/secret.txt"));
    EXPECT_FALSE(IsInsideMenuWorld(home + "/other.txt"));
    layer.MapDrive('Z', "/");
    EXPECT_TRUE(IsInsideMenuWorld("/etc/passwd"));
}

TEST_F(MenuWorldTest, RequestsOutsideAreAskedOncePerScopeAndReported) {
    ScopedConsent consent(ConsentPolicy::Ask);
    std::vector<std::string> questions;
    std::vector<PermissionRecord> records;
    bool allow = true;
    MenuConsent::Instance().SetAsker([&](MenuReach, const std::string& question) {
        questions.push_back(question);
        return ConsentAnswer{allow, false};
    });
    MenuConsent::Instance().SetReport([&records](const PermissionRecord& record) { records.push_back(record); });
    std::string home = temp / "home";

    EXPECT_TRUE(MenuMayReachFile(temp / "disc/a.txt"));
    EXPECT_TRUE(MenuMayReachFile(home + "/a.txt"));
    EXPECT_TRUE(MenuMayReachFile(home + "/b.txt"));  // the answer covers the drive
    allow = false;
    EXPECT_FALSE(MenuMayStartProgram("/bin/sh -c true"));
    EXPECT_FALSE(MenuMayStartProgram("/bin/sh -c true"));
    EXPECT_FALSE(MenuMayLoadLibrary(temp / "disc/Plugins/fade.tns"));
    EXPECT_EQ(questions, (std::vector<std::string>{
                             "This menu wants to read and write your files (drive Z:)",
                             "This menu wants to start a program: /bin/sh -c true",
                             "This menu wants to load a plugin: " + (temp / "disc/Plugins/fade.tns"),
                         }));
    // Inside asks nothing and reports nothing; every request outside is reported.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0].detail, home + "/a.txt");
    EXPECT_EQ(std::string(MenuReachName(records[0].kind)), "files");
    EXPECT_TRUE(records[1].allowed);
    EXPECT_FALSE(records[3].allowed);
    EXPECT_EQ(std::string(MenuReachName(records[4].kind)), "library");
    for (const PermissionRecord& record : records) EXPECT_FALSE(record.remembered);
}

// A memory of one menu's answers, in a map.
class MapMemory : public ConsentMemory {
public:
    std::optional<bool> Recall(MenuReach kind, const std::string& scope) override {
        auto found = kept.find(std::string(MenuReachName(kind)) + " " + scope);
        if (found == kept.end()) return std::nullopt;
        return found->second;
    }
    void Keep(MenuReach kind, const std::string& scope, bool allowed) override {
        kept[std::string(MenuReachName(kind)) + " " + scope] = allowed;
    }
    std::map<std::string, bool> kept;
};

TEST_F(MenuWorldTest, PoliciesAndRememberedAnswers) {
    for (ConsentPolicy policy : {ConsentPolicy::Trust, ConsentPolicy::Deny, ConsentPolicy::Ask}) {
        ScopedConsent consent(policy);  // Ask without anyone to ask denies
        EXPECT_EQ(MenuMayStartProgram("true"), policy == ConsentPolicy::Trust);
        EXPECT_EQ(MenuMayReachFile("/etc/passwd"), policy == ConsentPolicy::Trust);
    }

    MapMemory memory;
    int asked = 0;
    for (int run = 0; run < 2; ++run) {
        ScopedConsent consent(ConsentPolicy::Ask);
        MenuConsent::Instance().SetMemory(&memory);
        MenuConsent::Instance().SetAsker([&asked](MenuReach kind, const std::string&) {
            ++asked;
            return ConsentAnswer{kind == MenuReach::Program, true};
        });
        std::vector<bool> remembered;
        MenuConsent::Instance().SetReport(
            [&remembered](const PermissionRecord& record) { remembered.push_back(record.remembered); });
        EXPECT_TRUE(MenuMayStartProgram("setup"));
        EXPECT_FALSE(MenuMayReachFile("/etc/passwd"));
        EXPECT_TRUE(MenuMayStartProgram("setup"));
        EXPECT_EQ(remembered, std::vector<bool>(3, run == 1)) << run;
    }
    EXPECT_EQ(asked, 2) << "the second run asks nothing";
    EXPECT_EQ(memory.kept, (std::map<std::string, bool>{{"files Z:", false}, {"program setup", true}}));
}

TEST(MenuWorld, ProgramsAndAddresses) {
    ScopedConsent untrusted(ConsentPolicy::Deny);
    TempFolder folder;
    struct Case {
        std::string name;
        std::string contents;
        bool program;
    };
    const Case cases[] = {
        {"guide.pdf", "%PDF-1.4", false},
        {"readme.txt", "#!not really, but it starts as a script", true},
        {"run.me",
         std::string("\x7f"
                     "ELF\2\1\1",
                     7),
         true},
        {"setup.dat", "MZ\x90", true},
        {"Start.DESKTOP", "[Desktop Entry]", true},
        {"install.sh", "echo", true},
        {"SETUP.EXE", "", true},
        {"autorun.bat", "", true},
        {"movie.mpg", "", false},
        {"no.extension", "plain", false},
    };
    for (const Case& c : cases) EXPECT_EQ(LooksLikeProgram(folder.Write(c.name, c.contents)), c.program) << c.name;
    EXPECT_FALSE(LooksLikeProgram(folder / "missing.pdf"));

    for (const char* address : {"http://example.org", "HTTPS://example.org/a", "mailto:ann@example.org"}) {
        EXPECT_TRUE(MenuMayOpenAddress(address)) << address;
    }
    for (const char* address : {"file:///etc/passwd", "smb://server/share", "ftp://example.org", "steam://run/1",
                                "javascript:alert(1)", "httpx://example.org"}) {
        EXPECT_FALSE(MenuMayOpenAddress(address)) << address;
    }
}

}  // namespace
