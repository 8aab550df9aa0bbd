#pragma once

#include <string>

#include "platform/menu_consent.h"

class QWidget;

// The box that asks the person at the screen whether a menu may reach out of its own world:
// the question in plain words, Allow and Deny (the default, and what closing the box means), and
// "Remember for this menu".
ConsentAnswer AskForConsent(QWidget* parent, const std::string& question);
