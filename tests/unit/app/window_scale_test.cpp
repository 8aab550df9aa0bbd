#include "app/window_scale.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowScale, OptionsSizesAndSteps) {
    for (const char* bad : {"0", "9", "10", "-1", "Fit", "2x", "", "1.5"}) {
        WindowScale scale;
        EXPECT_FALSE(WindowScale::Parse(bad, scale)) << bad;
    }
    std::optional<bool> smooth;
    EXPECT_FALSE(WindowScale::ParseFilter("blurry", smooth));
    EXPECT_TRUE(WindowScale::ParseFilter("smooth", smooth) && *smooth);

    const QSize page(640, 480);
    const QRect work(0, 0, 1920, 1040);
    struct Case {
        const char* option;
        std::optional<bool> smooth;
        QSize window;  // for stretch
        double x, y;
        bool smoothShown;
    };
    const Case cases[] = {
        {"1", {}, page, 1, 1, false},
        {"3", {}, page, 3, 3, false},
        {"3", true, page, 3, 3, true},
        {"fit", {}, page, 1040.0 / 480, 1040.0 / 480, true},  // the height decides
        {"fit", false, page, 1040.0 / 480, 1040.0 / 480, false},
        {"stretch", {}, QSize(1280, 720), 2, 1.5, true},
        {"stretch", {}, QSize(1280, 960), 2, 2, false},
    };
    for (const Case& c : cases) {
        WindowScale scale;
        ASSERT_TRUE(WindowScale::Parse(c.option, scale)) << c.option;
        scale.smooth = c.smooth;
        EXPECT_EQ(scale.Text(), c.option);
        ViewScale shown = scale.ForPage(page, c.window, work);
        EXPECT_DOUBLE_EQ(shown.x, c.x) << c.option;
        EXPECT_DOUBLE_EQ(shown.y, c.y) << c.option;
        EXPECT_EQ(shown.smooth, c.smoothShown) << c.option;
    }

    WindowScale fit;
    WindowScale::Parse("fit", fit);
    ViewScale shown = fit.ForPage(page, page, work);  // about 2.17
    EXPECT_EQ(fit.Stepped(shown, 1).factor, 3);
    EXPECT_EQ(fit.Stepped(shown, -1).factor, 2);
    EXPECT_EQ(fit.Stepped(shown, -1).mode, WindowScale::Mode::Factor);
    EXPECT_EQ(WindowScale{}.Stepped(ViewScale{}, -1).factor, 1);
    EXPECT_EQ(WindowScale{}.Stepped(ViewScale{8, 8}, 1).factor, 8);
    EXPECT_EQ(WindowScale{}.Stepped(ViewScale{2, 2}, 1).factor, 3);
}

}  // namespace
