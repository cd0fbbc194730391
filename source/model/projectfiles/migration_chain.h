#pragma once
// Rewrites a project document's XML in memory, one configuration version step after another,
// so that the tree has the layout the loaded definitions expect. The steps never fail: unknown
// nodes stay, absent attributes read "", numbers that are not numbers read the step's default.
#include "foundation/array.h"

#include <wx/string.h>

#include <cstdint>
#include <functional>
#include <vector>

class wxXmlNode;

struct eProjectParts {
    wxXmlNode* variables = nullptr;
    wxXmlNode* tables = nullptr;
    wxXmlNode* loggedChannels = nullptr;
};

// v: version the project was written for, m: its minimum client number, T: the target.
// keypadsSupported: the build setting for CAN keypads (steps 14 and 15 act only with it).
void runMigrationChain(const eProjectParts& parts, uint16_t v, uint16_t m, uint16_t T, bool keypadsSupported);

// Shared edits.
wxXmlNode* addVariable(wxXmlNode* parent, const wxString& id, const wxString& value);
bool setVariableValue(wxXmlNode* parent, const wxString& id, const wxString& value);
// The attribute's text, "" when absent.
wxString xmlText(const wxXmlNode* node, const wxString& name);
// An element node of that name.
bool isElement(const wxXmlNode* node, const char* name);

// Shared walks; a node appended during a walk is visited later in it.
using eNodeVisitor = std::function<void(wxXmlNode*)>;
void forEachScope(wxXmlNode* variables, const wxString& scopeId, const eNodeVisitor& visit);
void forEachListItem(wxXmlNode* variables, const wxString& listName, const eNodeVisitor& visit);
void forEachProgram(wxXmlNode* variables, const eNodeVisitor& visit);
void forEachDashboardPage(wxXmlNode* variables, const eNodeVisitor& visit);
void forEachLayoutWidget(wxXmlNode* page, const eNodeVisitor& visit);

// The steps, each returning whether it changed anything.
bool migrateProjectTo14(wxXmlNode* variables, wxXmlNode* loggedChannels);
bool migrateProjectTo25(wxXmlNode* variables);
bool migrateCanbusInputItem(wxXmlNode* element);
bool migrateProjectTo31(wxXmlNode* variables);
bool addExportMultipliers(wxXmlNode* element);
bool migrateProjectTo41(wxXmlNode* variables);
bool migrateWidgetTo41(wxXmlNode* widget);
bool migrateOperationsTo42(wxXmlNode* variables);
bool resetOperationTimes(wxXmlNode* program);
bool migrateDashboardPagesTo42(wxXmlNode* variables);
bool resetPageBackground(wxXmlNode* page);

// The later steps (43 to 83, the tables step, the keypad downgrade).
bool migrateProjectTo43(wxXmlNode* variables);
bool migrateWidgetTo43(wxXmlNode* widget);
bool remapImageIndex(wxXmlNode* widget, const wxString& variableId);
// Old built-in image number (its low byte) to the new numbering.
int mapImageIndex(int oldNumber);
bool migrateTablesTo43(wxXmlNode* tables);
// Space-separated base-16 numbers to "%i" numbers; a piece that is no number gives 0.
wxString convertHexListToDecimal(const wxString& text);
bool migrateProjectTo44(wxXmlNode* variables);
bool migrateProjectTo46(wxXmlNode* variables);
void convertLedToUserLight(wxXmlNode* scope, const wxString& ledName);
bool migrateProjectTo48(wxXmlNode* variables);
// The widget pass of the step to 48 on one page item (also a dashboard page template).
bool migrateLayoutTo48(wxXmlNode* page);
bool migrateWidgetTo48(wxXmlNode* widget);
bool migrateWidgetUnit(wxXmlNode* widget);
bool migrateProjectTo50(wxXmlNode* variables, wxXmlNode* tables);
bool migrateWidgetTo50(wxXmlNode* widget);
bool migrateShiftLightTable(wxXmlNode* table);
bool migrateTableAxisTo50(wxXmlNode* table);
// The attribute's space-separated numbers; a piece that is no number reads 0.
std::vector<int> readIntList(const wxXmlNode* node, const wxString& name);
// Each number as "%i", for joinStrings.
eArray<wxString> formatIntList(const std::vector<int>& numbers);
bool migrateProjectTo55(wxXmlNode* variables);
bool migrateProjectTo80(wxXmlNode* variables);
bool migrateMobTo80(wxXmlNode* element);
wxXmlNode* addIntVariable(wxXmlNode* parent, const wxString& id, int number);
bool hasSmallFirstKeypad(wxXmlNode* variables);
bool keypadSizeBelow10(wxXmlNode* item);
void insertKeypadButtonSlots(wxXmlNode* variables);
void removeKeypadButtonSlots(wxXmlNode* variables);
bool migrateProjectTo83(wxXmlNode* variables, bool keypadsSupported);
bool downgradeProjectFrom83(wxXmlNode* variables, bool keypadsSupported);
