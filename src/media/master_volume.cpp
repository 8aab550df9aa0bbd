#include "media/master_volume.h"

#include <algorithm>
#include <vector>

MasterVolume& MasterVolume::Instance() {
    static MasterVolume instance;
    return instance;
}

void MasterVolume::SetPercent(int value) {
    percent = std::clamp(value, 0, 100);
    Changed();
}

void MasterVolume::SetMuted(bool value) {
    muted = value;
    Changed();
}

float MasterVolume::Gain() const {
    if (muted) return 0.0f;
    float fraction = static_cast<float>(percent.load()) / 100.0f;
    return fraction * fraction * fraction;
}

void MasterVolume::Reset() {
    percent = 100;
    muted = false;
}

int MasterVolume::Subscribe(std::function<void()> changed) {
    std::lock_guard lock(mutex);
    listeners[nextId] = std::move(changed);
    return nextId++;
}

void MasterVolume::Unsubscribe(int id) {
    std::lock_guard lock(mutex);
    listeners.erase(id);
}

void MasterVolume::Changed() {
    std::vector<std::function<void()>> told;
    {
        std::lock_guard lock(mutex);
        for (auto& [id, listener] : listeners) told.push_back(listener);
    }
    for (auto& listener : told) listener();
}
