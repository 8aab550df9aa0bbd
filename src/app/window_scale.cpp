#include "app/window_scale.h"

#include <algorithm>
#include <cmath>

bool WindowScale::Parse(const std::string& text, WindowScale& scale) {
    if (text == "fit" || text == "stretch") {
        scale.mode = text == "fit" ? Mode::Fit : Mode::Stretch;
        return true;
    }
    if (text.size() != 1 || text[0] < '1' || text[0] > '0' + largest) return false;
    scale.mode = Mode::Factor;
    scale.factor = text[0] - '0';
    return true;
}

bool WindowScale::ParseFilter(const std::string& text, std::optional<bool>& smooth) {
    if (text != "sharp" && text != "smooth") return false;
    smooth = text == "smooth";
    return true;
}

std::string WindowScale::Text() const {
    switch (mode) {
        case Mode::Fit:
            return "fit";
        case Mode::Stretch:
            return "stretch";
        case Mode::Factor:
            break;
    }
    return std::to_string(factor);
}

ViewScale WindowScale::ForPage(QSize page, QSize window, QRect workArea) const {
    ViewScale scale;
    if (page.isEmpty()) return scale;
    switch (mode) {
        case Mode::Factor:
            scale.x = scale.y = factor;
            break;
        case Mode::Fit:
            scale.x = scale.y = std::max(0.1, std::min(static_cast<double>(workArea.width()) / page.width(),
                                                       static_cast<double>(workArea.height()) / page.height()));
            break;
        case Mode::Stretch:
            scale.x = std::max(0.1, static_cast<double>(window.width()) / page.width());
            scale.y = std::max(0.1, static_cast<double>(window.height()) / page.height());
            break;
    }
    bool whole = scale.x == std::floor(scale.x) && scale.y == std::floor(scale.y);
    scale.smooth = smooth.value_or(!whole);
    return scale;
}

WindowScale WindowScale::Stepped(const ViewScale& shown, int step) const {
    WindowScale next = *this;
    next.mode = Mode::Factor;
    double now = std::min(shown.x, shown.y);
    int whole = step > 0 ? static_cast<int>(std::floor(now + 1e-9)) + 1 : static_cast<int>(std::ceil(now - 1e-9)) - 1;
    next.factor = std::clamp(whole, 1, largest);
    return next;
}
