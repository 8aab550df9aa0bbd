#include "app/player_keys.h"

PlayerKey PlayerKeyOf(int virtualKey, bool ctrl, bool alt, bool /*shift*/) {
    if (!alt || ctrl) return PlayerKey::None;
    switch (virtualKey) {
        case 13:  // Return
            return PlayerKey::FullScreen;
        case 187:  // the main keyboard's = and +
        case 107:  // the keypad's +
            return PlayerKey::Larger;
        case 189:  // the main keyboard's - and _
        case 109:  // the keypad's -
            return PlayerKey::Smaller;
        case 38:
            return PlayerKey::VolumeUp;
        case 40:
            return PlayerKey::VolumeDown;
        case 'M':
            return PlayerKey::Mute;
        case 'S':
            return PlayerKey::Screenshot;
        default:
            return PlayerKey::None;
    }
}
