#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

// The player's own volume over everything a menu plays: the sound channels and the videos. The
// person sets it (keys, --volume); menus never see it, and it multiplies their own volumes,
// which scripts read and set as before. One for the process.
class MasterVolume {
public:
    static MasterVolume& Instance();

    // 0 to 100, in steps a person hears as even (the amplitude is the cube of the fraction).
    void SetPercent(int percent);
    int Percent() const { return percent.load(); }
    void SetMuted(bool muted);
    bool Muted() const { return muted.load(); }
    // The amplitude factor: 0 when muted, 1 at 100%.
    float Gain() const;
    // Back to 100%, not muted, nobody told.
    void Reset();

    // Told (on the thread that changed the volume) after each change; an id to stop with.
    int Subscribe(std::function<void()> changed);
    void Unsubscribe(int id);

private:
    MasterVolume() = default;
    void Changed();

    std::atomic<int> percent{100};
    std::atomic<bool> muted{false};
    std::mutex mutex;
    int nextId = 1;
    std::map<int, std::function<void()>> listeners;
};
