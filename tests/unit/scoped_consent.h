#pragma once

// How a menu's requests to reach outside its world are answered, for one test; a fresh keeper
// (no answers, no asker, no memory) before and after.
#include "platform/menu_consent.h"

class ScopedConsent {
public:
    explicit ScopedConsent(ConsentPolicy policy) {
        MenuConsent::Instance().Reset();
        MenuConsent::Instance().SetPolicy(policy);
    }
    ~ScopedConsent() { MenuConsent::Instance().Reset(); }
    ScopedConsent(const ScopedConsent&) = delete;
    ScopedConsent& operator=(const ScopedConsent&) = delete;
};
