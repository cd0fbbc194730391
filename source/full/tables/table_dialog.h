#pragma once
// The table element's dialog: for a table without columns the definition (axis channels,
// ranges and steps) from which Create builds it with evenly spaced breakpoints, then, as for
// an existing table, the table in a grid with live values; OK checks the element's name,
// quantity, unit and channels. The table goes into the image at Create and with grid edits;
// the element's own members only at storeToElement.
#include "ui/timer_updatable.h"
#include "model/memorymap/table_model.h"
#include "full/tables/table_dialog_base.h"
#include "ui/element_members.h"
#include "ui/element_toolbar.h"
#include "ui/quantity_unit_helper.h"
#include "ui/select_channel_controller.h"
#include "ui/table3d/table3d.h"

#include <cstdint>
#include <memory>

class eCustomAdapter;
class eMemoryMapEntry;
class eMemoryMapTblEntry;
class wxSpinCtrlDouble;
class wxTextCtrl;

// Columns or rows of an axis from min to max in steps (0 for a step or span that gives none).
// A quotient within a millionth of a step below a whole number counts as that number, so that a
// range ending on a breakpoint keeps it whatever the rounding of the division.
int32_t tableAxisCount(double min, double max, double step);

class eTableDialog : public eTableDialogBase,
                     public eISelectChannelControllerListener,
                     public eITimerUpdatable,
                     public eITableResizeListener {
public:
    eTableDialog(wxWindow* parent, const wxString& title);
    ~eTableDialog() override;

    void loadFromElement(eCustomAdapter* adapter, int32_t element, int32_t data, bool keepFocus);
    void storeToElement(eCustomAdapter* adapter, int32_t element, int32_t data);

    void onSpin(wxSpinEvent& event) override;
    void onText(wxCommandEvent& event) override;
    void onCreate(wxCommandEvent& event) override;
    void onOk(wxCommandEvent& event) override;
    void onChannelSelected(uint16_t code, int32_t axis) override;
    void onTimerUpdate() override;
    void tableResized() override;

    void sizeDialogToTable();
    void refreshGridValues();
    void updateAxisCount(wxSpinCtrlDouble* field);
    // Cell width of the grid for a table of so many columns.
    static int32_t cellWidthFor(int32_t columns);

    bool isEditingLayout() const;
    eMemoryMapTblEntry* getTable() const { return table; }
    eTableModel& getModel() { return model; }
    uint16_t getXChannel() const { return xChannel; }
    uint16_t getYChannel() const { return yChannel; }

    eSelectChannelController xController;
    eSelectChannelController yController;
    eQuantityUnitHelper quantityUnit;
    eToolBarHelper toolBarHelper;

private:
    void bindAxisSpinEvents();
    void checkBitfieldFirmware(bool& ok, uint16_t channel, wxTextCtrl* field);
    void enableAxisRows(int32_t axis, bool on);
    void setupAxisSpins(int32_t axis, uint16_t code);
    void showEditingLayout();
    bool is3D() const { return yChannel != 2; }
    // A refusal: the message, the focus on the field to correct.
    void refuse(const wxString& message, wxWindow* field);

    uint16_t xChannel = 2;
    uint16_t yChannel = 2;
    eMemoryMapTblEntry* table = nullptr;
    eTableModel model;
    eCustomAdapter* adapter = nullptr;
    int32_t element = -1;
    int32_t data = 0;
    eMemoryMapEntry* decimalsEntry = nullptr;
    int initialWidth = 0;
    int initialHeight = 0;
    // The element's members as the quantity and unit helper reads them.
    std::unique_ptr<eElementMemberBytes> elementBytes;
    std::unique_ptr<eElementMemberVariable> quantityVariable;
    std::unique_ptr<eElementMemberVariable> unitVariable;
};

// Runs the dialog for element i of the table kind as its adapter's edit flow expects:
// 5100 on OK (the element's members stored), 5101 otherwise.
int showTableDialog(eCustomAdapter& adapter, int32_t i, const wxString& title, bool isNew);
