#include "app/player_controls.h"

#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QStandardPaths>

#include <algorithm>
#include <filesystem>

#include "app/event_log.h"
#include "app/main_frame.h"
#include "app/menu_memory.h"
#include "app/px_runtime_app.h"
#include "media/master_volume.h"
#include "view/px_runtime_view.h"

namespace {

const char screenPart[] = "screen";
constexpr int volumeStep = 10;
constexpr int overlayMilliseconds = 1000;

}  // namespace

PlayerControls::PlayerControls(CMainFrame& frame, MenuMemory& memory, EventLog& log)
    : frame(frame), memory(memory), log(log), overlay(new QLabel(&frame)) {
    overlay->setObjectName("playerOverlay");
    overlay->setStyleSheet("background: rgba(0, 0, 0, 170); color: white; padding: 6px 10px; font-size: 13px;");
    overlay->hide();
    hideOverlay.setSingleShot(true);
    connect(&hideOverlay, &QTimer::timeout, overlay, &QLabel::hide);
}

PlayerControls::~PlayerControls() = default;

void PlayerControls::Handle(PlayerKey key) {
    MasterVolume& volume = MasterVolume::Instance();
    switch (key) {
        case PlayerKey::VolumeUp:
        case PlayerKey::VolumeDown: {
            int step = key == PlayerKey::VolumeUp ? volumeStep : -volumeStep;
            // Whole steps, so that a level from the command line comes back to them.
            int level = std::clamp((volume.Percent() + step) / volumeStep * volumeStep, 0, 100);
            volume.SetPercent(level);
            volume.SetMuted(false);
            Tell(QString("Volume %1%").arg(level));
            Remember();
            break;
        }
        case PlayerKey::Mute:
            volume.SetMuted(!volume.Muted());
            Tell(volume.Muted() ? QString("Muted") : QString("Volume %1%").arg(volume.Percent()));
            Remember();
            break;
        case PlayerKey::Screenshot:
            SaveScreenshot();
            break;
        case PlayerKey::Larger:
        case PlayerKey::Smaller:
            frame.StepScale(key == PlayerKey::Larger ? 1 : -1);
            Tell(QString("Size %1x").arg(frame.Scale().factor));
            Remember();
            break;
        case PlayerKey::FullScreen:
            frame.SetFullScreen(!frame.FullScreen());
            Remember();
            break;
        case PlayerKey::None:
            break;
    }
}

QString PlayerControls::OverlayText() const {
    return overlay->isVisible() ? overlay->text() : QString();
}

void PlayerControls::Tell(const QString& text) {
    overlay->setText(text);
    overlay->adjustSize();
    overlay->move(8, 8);
    overlay->raise();
    overlay->show();
    hideOverlay.start(overlayMilliseconds);
}

void PlayerControls::Remember() {
    nlohmann::json screen = memory.Part(screenPart);
    if (!screen.is_object()) screen = nlohmann::json::object();
    screen["volume"] = MasterVolume::Instance().Percent();
    screen["muted"] = MasterVolume::Instance().Muted();
    screen["scale"] = frame.Scale().Text();
    screen["fullscreen"] = frame.FullScreen();
    if (frame.Scale().smooth) {
        screen["filter"] = *frame.Scale().smooth ? "smooth" : "sharp";
    } else {
        screen.erase("filter");
    }
    memory.SetPart(screenPart, screen);
}

void PlayerControls::SaveScreenshot() {
    std::string path = ScreenshotPath(frame.windowTitle().toStdString());
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!frame.View().ShownAtOwnSize().save(QString::fromStdString(path), "PNG")) {
        Tell(QString("The screenshot could not be saved in %1").arg(QString::fromStdString(path)));
        return;
    }
    log.Shot(path);
    Tell(QString("Saved %1").arg(QString::fromStdString(path)));
}

PlayerControls::Screen PlayerControls::RestoreScreen(MenuMemory& memory, const PlayerOptions& options) {
    MasterVolume& volume = MasterVolume::Instance();
    Screen chosen{options.windowScale, options.fullScreen};
    WindowScale& scale = chosen.scale;
    if (options.volume) volume.SetPercent(*options.volume);
    if (!MenuMemory::AnyKept()) return chosen;
    nlohmann::json screen = memory.Part(screenPart);
    if (!screen.is_object()) return chosen;
    auto text = [&screen](const char* key) {
        auto found = screen.find(key);
        return found != screen.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    if (!options.volume) {
        if (auto level = screen.find("volume"); level != screen.end() && level->is_number_integer()) {
            volume.SetPercent(level->get<int>());
        }
        if (auto muted = screen.find("muted"); muted != screen.end() && muted->is_boolean()) {
            volume.SetMuted(muted->get<bool>());
        }
    }
    if (!options.scaleGiven) WindowScale::Parse(text("scale"), scale);
    if (!options.filterGiven) WindowScale::ParseFilter(text("filter"), scale.smooth);
    if (auto full = screen.find("fullscreen"); !options.fullScreen && full != screen.end() && full->is_boolean()) {
        chosen.fullScreen = full->get<bool>();
    }
    return chosen;
}

std::string PlayerControls::ScreenshotPath(const std::string& title) {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) pictures = QDir::homePath();
    std::string name = title.empty() ? "Vantorix Player" : title;
    // A title is a file name here: no folder separators, no leading dot.
    std::replace(name.begin(), name.end(), '/', '-');
    if (name.front() == '.') name.front() = '_';
    std::string stem = pictures.toStdString() + "/Vantorix/" + name + " " +
                       QDateTime::currentDateTime().toString("yyyy-MM-dd HH-mm-ss").toStdString();
    std::string path = stem + ".png";
    for (int copy = 2; std::filesystem::exists(path); ++copy) path = stem + " (" + std::to_string(copy) + ").png";
    return path;
}
