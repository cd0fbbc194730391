#pragma once
// Constant build settings, compiled in and never written at run time.

// 1: the compact front end runs (the delivered configuration); 0: the full front end. Each
// program defines it in its own small source file (KestrelDesk 1, KestrelDeskFull 0).
extern const unsigned char frontEndBuildSetting;

// The device family the full front end is built for: one byte each, defined in each
// program's own small source file (KestrelDeskFull clears all three, KestrelDeskFull-kvq,
// -zdx and -jqt set one). Read at run time: no family branch is folded away.
// kvq: the power-distribution family; the start dialog is offered and the splash names the
// device's hardware version and board.
extern const unsigned char kvqFamilyBuild;
// zdx: the display family; jqt: the engine-control-unit family.
extern const unsigned char zdxFamilyBuild;
extern const unsigned char jqtFamilyBuild;
// Board-revision build, off: the splash names the device's revision and board, and every
// help request opens the welcome page.
inline constexpr unsigned char revisionBuild = 0;

// The device family of the full front end, as the menus, tool bar and status panes take it.
struct eFamilyBuild {
    bool kvq = false;
    bool zdx = false;
    bool jqt = false;
};
inline eFamilyBuild programFamilyBuild() { return {kvqFamilyBuild != 0, zdxFamilyBuild != 0, jqtFamilyBuild != 0}; }
// The element kinds' family mask bits this program takes: bit 4 always, the power units'
// bit 1 beside it in the kvq program (its power outputs, blinkers and wipers modules).
inline constexpr unsigned char deliveredElementFamilyBit = 4;
inline constexpr unsigned char powerUnitElementFamilyBit = 1;
inline unsigned char elementFamilyBits()
{
    return kvqFamilyBuild ? deliveredElementFamilyBit | powerUnitElementFamilyBit : deliveredElementFamilyBit;
}

// The customer-solution build setting: off as delivered. With it on, projects are saved
// enciphered and plain project files load only in SUPERVISOR mode. Tests may switch it.
bool isCustomSolutionBuild();
void setCustomSolutionBuild(bool on);
// True once the user entered SUPERVISOR mode.
extern bool supervisorMode;
// Supervisor mode offered by the build (the customer-solution setting, as the frame's menu
// takes it) and unlocked.
inline bool isSupervisorMode() { return isCustomSolutionBuild() && supervisorMode; }

// The supervisor-mode service the frame's command asks. The delivered build has no way to
// unlock it, so entering asks nothing and leaves the mode off.
class eSupervisorMode {
public:
    bool isAvailable() const { return isCustomSolutionBuild(); }
    void enter() {}
    bool isActive() const { return supervisorMode; }
};
extern eSupervisorMode theSupervisorMode;
