#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/menu_consent.h"
#include "platform/windows_paths.h"
#include "scoped_consent.h"
#include "script_fixture.h"

namespace {

// A menu's scripts with the user's home outside its world: the home's Windows path is the global
// HOME, and the permission requests are collected.
struct WorldScript {
    explicit WorldScript(ConsentPolicy policy) : consent(policy) {
        MenuConsent::Instance().SetReport([this](const PermissionRecord& record) { requests.push_back(record); });
        home.Write("secret.txt", "secret");
        home.Write("victim.txt", "victim");
        home.Write("evil.lua", "EVIL = 'ran'");
        home.Write("evilmod.lua", "EVILMOD = 'ran'");
        fixture.Run("HOME = [[" + WindowsPathLayer::Instance().ToWindowsPath(home.path) + "\\]]");
    }
    ScriptFixture fixture;
    ScopedConsent consent;
    TempFolder home;
    std::vector<PermissionRecord> requests;
};

TEST(MenuWorldScripts, UntrustedTheLibrariesTouchNothingOutside) {
    WorldScript world(ConsentPolicy::Deny);
    std::string marker = world.home / "ran";
    std::string secret = WindowsPathLayer::Instance().ToWindowsPath(world.home / "secret.txt");
    struct Case {
        std::string expression;
        std::string value;
    };
    const Case cases[] = {
        {"select(2, io.open(HOME .. 'secret.txt'))", secret + ": Permission denied"},
        {"select(3, io.open(HOME .. 'secret.txt'))", "13"},
        {"io.open(HOME .. 'written.txt', 'w')", "nil"},
        {"io.lines(HOME .. 'secret.txt')", "nil"},
        {"os.remove(HOME .. 'victim.txt')", "nil"},
        {"os.rename(HOME .. 'victim.txt', 'moved.txt')", "nil"},
        {"os.rename('inside.txt', HOME .. 'moved.txt')", "nil"},
        {"select(2, os.execute('touch " + marker + "'))", "touch " + marker + ": Permission denied"},
        {"io.popen('touch " + marker + "')", "nil"},
        {"(select(2, pcall(io.input, HOME .. 'secret.txt')))",
         "bad argument #1 to '?' (" + secret + ": Permission denied)"},
        {"pcall(io.output, HOME .. 'written.txt')", "false"},
        {"select(2, pcall(dofile, HOME .. 'evil.lua'))",
         "cannot read " + WindowsPathLayer::Instance().ToWindowsPath(world.home / "evil.lua") + ": Permission denied"},
        {"loadfile(HOME .. 'evil.lua')", "nil"},
        {"(function() LUA_PATH = HOME .. '?.lua'; return pcall(require, 'evilmod') end)()", "false"},
        {"EVIL or EVILMOD", "nil"},
        {"os.execute() ~= 0", "true"},  // asks only whether there is a shell
    };
    for (const Case& c : cases) EXPECT_EQ(world.fixture.Eval(c.expression), c.value) << c.expression;
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(world.home / "written.txt"));
    EXPECT_FALSE(std::filesystem::exists(world.home / "moved.txt"));
    EXPECT_EQ(FileContents(world.home / "victim.txt"), "victim");
    EXPECT_TRUE(world.fixture.ErrorBoxes().empty());
    std::size_t programs = 0;
    for (const PermissionRecord& record : world.requests) {
        EXPECT_FALSE(record.allowed);
        if (record.kind == MenuReach::Program) ++programs;
    }
    EXPECT_EQ(programs, 2u);
    EXPECT_GE(world.requests.size(), std::size(cases) - 3);

    // The menu's disc, C: and its temporary folder are its own.
    const Case inside[] = {
        {"(function() local f = io.open('inside.txt', 'w') f:write('disc') f:close() return 'written' end)()",
         "written"},
        {"io.open('inside.txt'):read('*a')", "disc"},
        {"(function() io.output('out.txt'); io.write('out'); io.close(); io.output(io.stdout) return 'ok' end)()",
         "ok"},
        {"io.open(_TempFolder .. '\\\\t.txt', 'w') ~= nil", "true"},
        {"io.open('C:\\\\Windows\\\\c.txt', 'w') ~= nil", "true"},
        {"os.rename('inside.txt', 'renamed.txt')", "true"},
        {"os.remove('renamed.txt')", "true"},
    };
    world.requests.clear();
    for (const Case& c : inside) EXPECT_EQ(world.fixture.Eval(c.expression), c.value) << c.expression;
    EXPECT_EQ(FileContents(world.fixture.player / "out.txt"), "out");
    EXPECT_TRUE(world.requests.empty());
}

TEST(MenuWorldScripts, TrustedTheLibrariesWorkAsBefore) {
    WorldScript world(ConsentPolicy::Trust);
    std::string marker = world.home / "ran";
    EXPECT_EQ(world.fixture.Eval("io.open(HOME .. 'secret.txt'):read('*a')"), "secret");
    EXPECT_EQ(world.fixture.Eval("os.execute('touch " + marker + "')"), "0");
    EXPECT_EQ(world.fixture.Eval("io.popen('echo piped'):read('*l')"), "piped");
    EXPECT_EQ(world.fixture.Eval("os.remove(HOME .. 'victim.txt')"), "true");
    EXPECT_EQ(world.fixture.Eval("(function() dofile(HOME .. 'evil.lua') return EVIL end)()"), "ran");
    EXPECT_TRUE(std::filesystem::exists(marker));
    EXPECT_FALSE(std::filesystem::exists(world.home / "victim.txt"));
    ASSERT_FALSE(world.requests.empty());
    for (const PermissionRecord& record : world.requests) EXPECT_TRUE(record.allowed);
}

// Precompiled chunks are not checked by the language, so a crafted one would run native code:
// no road compiles them.
TEST(MenuWorldScripts, PrecompiledChunksAreRefused) {
    ScriptFixture fixture;
    fixture.Run("local f = io.open('chunk.luac', 'wb') f:write(string.dump(function() return 'ran' end)) f:close()");
    const char* const expressions[] = {
        "select(2, loadstring(string.dump(function() return 'ran' end)))",
        "select(2, load(function() local d = DUMPED DUMPED = nil return d end))",
        "select(2, loadfile('chunk.luac'))",
        "select(2, pcall(dofile, 'chunk.luac'))",
    };
    fixture.Run("DUMPED = string.dump(function() return 'ran' end)");
    for (const char* expression : expressions) {
        EXPECT_EQ(fixture.Eval(expression), "precompiled chunks are not loaded") << expression;
    }
    EXPECT_EQ(fixture.Eval("loadstring('return 1 + 1')()"), "2");
}

// What the user picks in the menu's file dialog is the menu's to read and write; the rest of its
// folder is not.
TEST(MenuWorldScripts, AFilePickedInADialogIsTheMenus) {
    WorldScript world(ConsentPolicy::Deny);
    world.fixture.dialogs.answers = {{false, 0, {}, {world.home / "secret.txt"}}};
    world.fixture.Run("PICKED = Dialog.FileBrowse(true, 'Open', '')[1]");
    EXPECT_EQ(world.fixture.Eval("TextFile.ReadToString(PICKED)"), "secret");
    EXPECT_EQ(world.fixture.Eval("io.open(PICKED, 'a') ~= nil"), "true");
    EXPECT_EQ(world.fixture.Eval("io.open(HOME .. 'victim.txt')"), "nil");
    ASSERT_EQ(world.requests.size(), 1u);
    EXPECT_EQ(world.requests[0].detail, world.home / "victim.txt");
}

}  // namespace
