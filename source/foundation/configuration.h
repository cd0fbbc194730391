#pragma once
// The program's settings object: numbered integer options, the colour palette, the
// preferences kept in <per-user>/config.xml, and the per-user configuration file that other
// subsystems keep their own values in.
#include "foundation/array.h"

#include <wx/colour.h>
#include <wx/string.h>

#include <cstdint>
#include <memory>
#include <vector>

class wxConfigBase;
class wxXmlNode;
class eShortcutManager;

struct eConfigOption {
    int32_t id = 0;
    wxString name;  // also its attribute name in config.xml
    int32_t value = 0;
};

class eConfiguration {
public:
    // The shortcut table whose entries the file carries (the global one by default).
    explicit eConfiguration(eShortcutManager* shortcuts = nullptr);
    ~eConfiguration();
    eConfiguration(const eConfiguration&) = delete;
    eConfiguration& operator=(const eConfiguration&) = delete;

    void addOption(const eConfigOption& option);
    int32_t getOption(int32_t id) const;
    void setOption(int32_t id, int32_t value);
    int32_t getColorScheme() const { return colorScheme; }

    // Panel size default for the screen's horizontal pixels per inch (180 at 96).
    void applyScreenDpi(int pixelsPerInch);

    wxString configPath() const;  // <per-user>/config.xml
    void load();
    // False when the file could not be written (traced once until a save succeeds again).
    bool save();
    static wxXmlNode* makeConfigNode(const wxString& attribute, int value);
    // The whole file as save() writes it.
    wxString toXml() const;

    // Colour palette.
    void buildCellColourRamp(int32_t scheme);
    wxColour getPaletteColour(float position, float blend, float brightness) const;
    wxColour getCellColour(int index) const;
    wxColour getRowColour(int index) const;
    wxColour getGraphColour(size_t index) const;
    std::vector<wxColour>& graphColours() { return graphColourList; }
    void setGraphColour(size_t index, const wxColour& colour);
    void resetGraphColours();
    static wxColour getTableFocusColour();
    static wxColour getTableSelectionColour(bool selected);
    static wxColour blueGreenRedColour(int v);

    // Per-user key/value settings ($XDG_CONFIG_HOME/ZENTRAVOL/KESTREL.conf), made on first use.
    wxConfigBase& regConfig();
    // Deletes a key of the per-user settings and saves them. A group that becomes empty is kept.
    void deleteRegEntry(const wxString& key);
    // Saves and closes the per-user settings; the next use opens them again. Called before the
    // toolkit shuts down: its converters are gone by the time static objects are destroyed.
    void closeRegConfig();

    eArray<eConfigOption> options;
    wxColour cellColourRamp[256];
    wxColour rampContrastColour;
    wxColour cellColours[7];
    wxColour rowColours[7];
    bool squareTables = true;
    int32_t colorScheme = 0;
    bool onlyTableOnOpen = true;
    int32_t language = 0;
    bool windowsSnap = false;
    bool panelAutohide = false;
    int32_t panelSize = 180;
    int32_t tablesApperance = 0;
    int32_t tablesDefaultSize = 2;
    wxString referenceTrackName;

private:
    eShortcutManager& shortcuts() const;

    eShortcutManager* shortcutTable;
    std::vector<wxColour> graphColourList;
    std::unique_ptr<wxConfigBase> regConfigObject;
    bool saveFailureReported = false;
};

// The main frame's options, in their order: (0, "autopositionWindows", 1) ... .
void registerMainFrameOptions(eConfiguration& configuration);

extern eConfiguration theConfiguration;
