#pragma once
// Constant build settings, compiled in and never written at run time.

// 1: the compact front end runs (the delivered configuration); 0: the full front end.
inline constexpr unsigned char frontEndBuildSetting = 1;

// Inside the full front end, both off in the delivered configuration:
// built for the KVQ device family: the start dialog is offered and the splash names the
// device's hardware version and board;
inline constexpr unsigned char kvqFamilyBuild = 0;
// board-revision build: the splash names the device's revision and board, and every help
// request opens the welcome page.
inline constexpr unsigned char revisionBuild = 0;

// The customer-solution build setting: off as delivered. With it on, projects are saved
// enciphered and plain project files load only in SUPERVISOR mode. Tests may switch it.
bool isCustomSolutionBuild();
void setCustomSolutionBuild(bool on);
// True once the user entered SUPERVISOR mode.
extern bool supervisorMode;
