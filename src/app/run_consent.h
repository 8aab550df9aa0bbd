#pragma once

#include <functional>
#include <string>

#include "app/menu_memory.h"

class EventLog;
class QWidget;
struct PlayerOptions;

// The consent of one run, for as long as it lives: --trust allows everything, --untrusted denies
// everything, and so do runs with nobody to ask (headless or replayed); otherwise the person at
// the screen is asked, and the menu's memory keeps what they ask it to. Every request goes to
// the log as a "permission" event. The menu's temporary folder is named after its data file.
class RunConsent {
public:
    RunConsent(const PlayerOptions& options, bool nobodyToAsk, MenuMemory& memory, EventLog& log,
               std::function<QWidget*()> boxOwner);
    ~RunConsent();
    RunConsent(const RunConsent&) = delete;
    RunConsent& operator=(const RunConsent&) = delete;
};
