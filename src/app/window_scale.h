#pragma once

#include <QRect>
#include <QSize>

#include <optional>
#include <string>

#include "graphics/drawing/view_scale.h"

// How large the player shows a page: a whole factor (--scale 1 to 8, Alt+Plus and Alt+Minus),
// as large as the screen's working area allows keeping the aspect (fit), or filling a window the
// person may resize (stretch); with the nearest pixel (sharp) or smoothly. Unless chosen, whole
// factors are sharp and the others smooth.
struct WindowScale {
    enum class Mode { Factor, Fit, Stretch };
    static constexpr int largest = 8;

    Mode mode = Mode::Factor;
    int factor = 1;
    std::optional<bool> smooth;

    // "1" to "8", "fit" or "stretch"; false for anything else.
    static bool Parse(const std::string& text, WindowScale& scale);
    // "sharp" or "smooth"; false for anything else.
    static bool ParseFilter(const std::string& text, std::optional<bool>& smooth);
    // Back to the words of the options.
    std::string Text() const;

    // The view's scale for a page of this size in a window of this size (stretch) or on a
    // screen with this working area (fit).
    ViewScale ForPage(QSize page, QSize window, QRect workArea) const;
    // One whole factor larger (step 1) or smaller (step -1) than the scale now shown, within 1
    // to 8.
    WindowScale Stepped(const ViewScale& shown, int step) const;
};
