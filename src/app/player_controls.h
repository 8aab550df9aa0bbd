#pragma once

#include <QObject>
#include <QTimer>

#include <optional>
#include <string>

#include "app/player_keys.h"
#include "app/window_scale.h"

class CMainFrame;
class EventLog;
class MenuMemory;
class QLabel;
struct PlayerOptions;

// What the player's own keys do in a run: full screen and back (Alt+Enter), the window one
// whole factor larger or smaller (Alt+Plus, Alt+Minus), the master volume (Alt+Up, Alt+Down, in steps of 10%) and mute
// (Alt+M), and a screenshot of the page at its own pixels (Alt+S) into the pictures folder. A small overlay over the
// page tells the size, the level, or where the screenshot went, for a second; it is never part of a picture of the
// page. What a person chooses is remembered for the menu.
class PlayerControls : public QObject {
public:
    PlayerControls(CMainFrame& frame, MenuMemory& memory, EventLog& log);
    ~PlayerControls() override;

    void Handle(PlayerKey key);
    // The overlay's text while it shows, else empty.
    QString OverlayText() const;

    // The master volume and the scale at the start of a run: the command line's (--volume,
    // --scale, --filter), else what the person chose for this menu before, else 100%, not
    // muted, the page's own size.
    struct Screen {
        WindowScale scale;
        bool fullScreen = false;
    };
    static Screen RestoreScreen(MenuMemory& memory, const PlayerOptions& options);
    // Where Alt+S saves: <pictures>/Vantorix/<title> YYYY-MM-DD HH-MM-SS.png, with " (2)" and on
    // before ".png" when a screenshot of that second is there already.
    static std::string ScreenshotPath(const std::string& title);

private:
    void Tell(const QString& text);
    void Remember();
    void SaveScreenshot();

    CMainFrame& frame;
    MenuMemory& memory;
    EventLog& log;
    QLabel* overlay;
    QTimer hideOverlay;
};
