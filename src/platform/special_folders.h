#pragma once

#include <string>

// The folders that scripts ask Windows for, as Windows paths without a trailing backslash. The
// system folders and the profiles lie on drive C: laid out as on Windows XP, and so do the
// desktop and the documents: the user's own XDG folders lie outside a menu's world. A trusted
// run (--trust) gets the user's own, so that what it saves there is where the user looks for it.
class SpecialFolders {
public:
    // Shell folder numbers as Windows programs pass them.
    enum : int {
        CSIDL_DESKTOP = 0,
        CSIDL_PROGRAMS = 2,
        CSIDL_PERSONAL = 5,
        CSIDL_STARTUP = 7,
        CSIDL_STARTMENU = 11,
        CSIDL_DESKTOPDIRECTORY = 16,
        CSIDL_FONTS = 20,
        CSIDL_COMMON_STARTMENU = 22,
        CSIDL_COMMON_PROGRAMS = 23,
        CSIDL_COMMON_STARTUP = 24,
        CSIDL_COMMON_DESKTOPDIRECTORY = 25,
        CSIDL_APPDATA = 26,
        CSIDL_COMMON_APPDATA = 35,
        CSIDL_PROGRAM_FILES = 38,
        CSIDL_PROGRAM_FILES_COMMON = 43,
    };

    // C:\Windows
    static std::string WindowsFolder();
    // C:\Windows\System32
    static std::string SystemFolder();
    // The menu's own temporary folder on C: (in the profile's Local Settings\Temp), made on first
    // use; no menu shares it with another or with the host's programs.
    static std::string TempFolder();
    // The menu whose temporary folder TempFolder gives: named after its data file and a hash of
    // the file's path. Empty: the profile's Temp folder itself.
    static void SetMenuDataFile(const std::string& hostPath);
    // C:\Documents and Settings\<user>
    static std::string UserProfileFolder();
    // C:\Documents and Settings\All Users
    static std::string AllUsersProfileFolder();
    // The folder of a shell folder number, or "" for a number not listed above.
    static std::string SpecialFolder(int csidl);
};
