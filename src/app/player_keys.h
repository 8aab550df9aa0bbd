#pragma once

// The player's own keys. Each is Alt (without Ctrl) with a key: Alt without Ctrl makes a system
// key on Windows, which raises no "On Key", so these take nothing from a menu. AltGr arrives as
// Ctrl+Alt and still reaches the menu. A person's key press and a replay's `key` both pass here.
enum class PlayerKey {
    None,
    FullScreen,  // Alt+Enter
    Larger,      // Alt+Plus, on the main keyboard or the keypad
    Smaller,     // Alt+Minus, likewise
    VolumeUp,    // Alt+Up
    VolumeDown,  // Alt+Down
    Mute,        // Alt+M
    Screenshot,  // Alt+S
};

// The player's key of a key press with its Windows virtual-key code, or None.
PlayerKey PlayerKeyOf(int virtualKey, bool ctrl, bool alt, bool shift);
