#include "app/menu_memory.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

#include "app/consent_box.h"
#include "offscreen_application.h"
#include "platform/menu_world.h"
#include "scoped_consent.h"
#include "scoped_environment.h"
#include "temp_folder.h"

namespace {

// SHA-256 of "A".
const char shaOfA[] = "559aead08264d5795d3909718cdd05abd49572e84fe55590eef31a88a08fdffd";

// Answers the next consent box as a person would: ticks "Remember for this menu" when asked
// to, then presses the button of that caption. The box's question is kept.
void AnswerNextBox(const QString& button, bool remember, QString& question) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, remember, &question] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        timer->stop();
        timer->deleteLater();
        question = box->text();
        box->checkBox()->setChecked(remember);
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text() == button) candidate->click();
        }
    });
    timer->start(10);
}

class MenuMemoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenApplication();
        environment.Set("XDG_CONFIG_HOME", temp / "config");
    }
    // One run of a menu at the screen: its memory, and the real box answered by answer.
    bool RunAsks(const std::string& dataFile, const std::function<void()>& answer, int& asked) {
        ScopedConsent consent(ConsentPolicy::Ask);
        MenuMemory memory(dataFile);
        MenuConsent::Instance().SetMemory(&memory);
        MenuConsent::Instance().SetAsker([&](MenuReach, const std::string& question) {
            ++asked;
            answer();
            return AskForConsent(nullptr, question);
        });
        return MenuMayStartProgram("/bin/sh -c setup");
    }

    TempFolder temp;
    ScopedEnvironment environment;
};

TEST_F(MenuMemoryTest, AnAnswerRememberedForAMenuIsNotAskedAgainInItsNextRun) {
    std::string menuA = temp.Write("a/menu.cdd", "A");
    std::string menuB = temp.Write("b/menu.cdd", "B");
    QString question;
    int asked = 0;
    EXPECT_TRUE(RunAsks(
        menuA, [&] { AnswerNextBox("Allow", true, question); }, asked));
    EXPECT_EQ(question.toStdString(), "This menu wants to start a program: /bin/sh -c setup");
    std::string file = temp / ("config/vantorix/menus/" + std::string(shaOfA) + ".json");
    EXPECT_EQ(MenuMemory(menuA).FilePath(), file);
    EXPECT_NE(FileContents(file).find("\"/bin/sh -c setup\": \"allowed\""), std::string::npos) << FileContents(file);

    // The next run of the same data file (a copy too) asks nothing; another data file is asked.
    std::string copy = temp.Write("copy/menu.cdd", "A");
    EXPECT_TRUE(RunAsks(
        copy, [] {}, asked));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(RunAsks(
        menuB, [&] { AnswerNextBox("Deny", false, question); }, asked));
    EXPECT_EQ(asked, 2);
    // Deny without "remember" keeps nothing: the next run asks again.
    EXPECT_TRUE(RunAsks(
        menuB, [&] { AnswerNextBox("Allow", false, question); }, asked));
    EXPECT_EQ(asked, 3);
}

TEST_F(MenuMemoryTest, OtherPartsAreKeptAndADamagedFileIsForgotten) {
    std::string menu = temp.Write("menu.cdd", "A");
    MenuMemory memory(menu);
    ASSERT_TRUE(memory.SetPart("screen", {{"scale", 2}}));
    memory.Keep(MenuReach::Files, "Z:", false);
    EXPECT_EQ(memory.Part("screen"), nlohmann::json({{"scale", 2}}));
    EXPECT_EQ(memory.Recall(MenuReach::Files, "Z:"), std::optional<bool>(false));
    EXPECT_EQ(memory.Recall(MenuReach::Program, "Z:"), std::nullopt);

    temp.Write("config/vantorix/menus/" + std::string(shaOfA) + ".json", "{\"permissions\": {\"files\": ");
    EXPECT_EQ(memory.Recall(MenuReach::Files, "Z:"), std::nullopt);
    memory.Keep(MenuReach::Library, "fade.tns", true);
    EXPECT_EQ(memory.Recall(MenuReach::Library, "fade.tns"), std::optional<bool>(true));

    // A data file that cannot be read has no memory, and keeping fails quietly.
    MenuMemory missing(temp / "missing.cdd");
    EXPECT_EQ(missing.FilePath(), "");
    missing.Keep(MenuReach::Files, "Z:", true);
    EXPECT_EQ(missing.Recall(MenuReach::Files, "Z:"), std::nullopt);
}

}  // namespace
