#pragma once

#include <string>

// A menu's own world: its disc, drive C: (its Windows: the profile folders, its temporary
// folder), the drives the user mapped, and the files the user picked for it in a file dialog.
// Everything else is outside: the host's files through Z:, starting programs, loading native
// code. Inside is free; outside needs the user's consent (platform/menu_consent.h).

// Whether a host path lies inside the menu's world. Links are followed, so that a link on a disc
// that points into the user's home counts as the home.
bool IsInsideMenuWorld(const std::string& hostPath);
// A file the user chose in a dialog belongs to the menu from then on, for the run.
void GrantFileToMenu(const std::string& hostPath);
// Forgets the files granted so far (a new run).
void ForgetGrantedFiles();

// The gates. Each is true when the menu may go ahead: the request is inside its world or the
// user allowed it. Each request outside is reported by the consent keeper.
bool MenuMayReachFile(const std::string& hostPath);
bool MenuMayStartProgram(const std::string& commandLine);
bool MenuMayLoadLibrary(const std::string& path);
// A shell verb on a host path: a program (an executable, a script, a desktop entry) starts
// only with consent, wherever it lies; a document or folder needs consent only outside.
bool MenuMayOpenWithShell(const std::string& hostTarget);
// An address handed to the desktop: web and mail addresses open as a browser opens links; any
// other scheme (file:, smb:, a desktop's own) may start a program and needs consent.
bool MenuMayOpenAddress(const std::string& address);

// Whether a file is something the desktop might run rather than show: a desktop entry, a
// script or program by its extension, or a file starting as one ("#!", an ELF or a Windows
// executable).
bool LooksLikeProgram(const std::string& hostPath);
