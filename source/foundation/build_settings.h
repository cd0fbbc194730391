#pragma once
// Constant build settings, compiled in and never written at run time.

// 1: the compact front end runs (the delivered configuration); 0: the full front end. Each
// program defines it in its own small source file (KestrelDesk 1, KestrelDeskFull 0).
extern const unsigned char frontEndBuildSetting;

// Inside the full front end, both off in the delivered configuration:
// built for the KVQ device family: the start dialog is offered and the splash names the
// device's hardware version and board;
inline constexpr unsigned char kvqFamilyBuild = 0;
// board-revision build: the splash names the device's revision and board, and every help
// request opens the welcome page.
inline constexpr unsigned char revisionBuild = 0;
// built for the display device family, and for the engine-control-unit family.
inline constexpr unsigned char zdxFamilyBuild = 0;
inline constexpr unsigned char jqtFamilyBuild = 0;

// The device family of the full front end, as the menus, tool bar and status panes take it.
struct eFamilyBuild {
    bool kvq = false;
    bool zdx = false;
    bool jqt = false;
};
inline eFamilyBuild programFamilyBuild() { return {kvqFamilyBuild != 0, zdxFamilyBuild != 0, jqtFamilyBuild != 0}; }

// The customer-solution build setting: off as delivered. With it on, projects are saved
// enciphered and plain project files load only in SUPERVISOR mode. Tests may switch it.
bool isCustomSolutionBuild();
void setCustomSolutionBuild(bool on);
// True once the user entered SUPERVISOR mode.
extern bool supervisorMode;
