#include "platform/menu_consent.h"

const char* MenuReachName(MenuReach reach) {
    switch (reach) {
        case MenuReach::Program:
            return "program";
        case MenuReach::Files:
            return "files";
        case MenuReach::Library:
            return "library";
    }
    return "";
}

MenuConsent& MenuConsent::Instance() {
    static MenuConsent instance;
    return instance;
}

void MenuConsent::SetPolicy(ConsentPolicy newPolicy) {
    std::lock_guard lock(mutex);
    policy = newPolicy;
}

ConsentPolicy MenuConsent::Policy() const {
    std::lock_guard lock(mutex);
    return policy;
}

void MenuConsent::SetAsker(Asker newAsker) {
    std::lock_guard lock(mutex);
    asker = std::move(newAsker);
}

void MenuConsent::SetMemory(ConsentMemory* newMemory) {
    std::lock_guard lock(mutex);
    memory = newMemory;
}

void MenuConsent::SetReport(Report newReport) {
    std::lock_guard lock(mutex);
    report = std::move(newReport);
}

void MenuConsent::Reset() {
    std::lock_guard lock(mutex);
    policy = ConsentPolicy::Ask;
    asker = nullptr;
    memory = nullptr;
    report = nullptr;
    answers.clear();
}

std::string MenuConsent::Question(MenuReach kind, const std::string& scope, const std::string& detail) {
    switch (kind) {
        case MenuReach::Program:
            return "This menu wants to start a program: " + detail;
        case MenuReach::Files:
            return "This menu wants to read and write your files (drive " + scope + ")";
        case MenuReach::Library:
            return "This menu wants to load a plugin: " + detail;
    }
    return detail;
}

bool MenuConsent::Allows(MenuReach kind, const std::string& scope, const std::string& detail) {
    auto [allowed, remembered] = Decide(kind, scope, detail);
    Report told;
    {
        std::lock_guard lock(mutex);
        told = report;
    }
    if (told) told({kind, detail, allowed, remembered});
    return allowed;
}

// The answer and whether it came from the menu's memory.
std::pair<bool, bool> MenuConsent::Decide(MenuReach kind, const std::string& scope, const std::string& detail) {
    std::lock_guard ask(asking);
    Asker ownAsker;
    ConsentMemory* ownMemory = nullptr;
    {
        std::lock_guard lock(mutex);
        if (policy != ConsentPolicy::Ask) return {policy == ConsentPolicy::Trust, false};
        auto known = answers.find({kind, scope});
        if (known != answers.end()) return known->second;
        ownAsker = asker;
        ownMemory = memory;
    }
    std::optional<bool> kept = ownMemory ? ownMemory->Recall(kind, scope) : std::nullopt;
    bool remembered = kept.has_value();
    ConsentAnswer answer;
    if (kept) {
        answer.allowed = *kept;
    } else if (ownAsker) {
        answer = ownAsker(kind, Question(kind, scope, detail));
        if (answer.remember && ownMemory) ownMemory->Keep(kind, scope, answer.allowed);
    }
    std::lock_guard lock(mutex);
    answers[{kind, scope}] = {answer.allowed, remembered};
    return {answer.allowed, remembered};
}
