#pragma once
// The kinds whose logic lives in operation rows (functions, numbers, power outputs share
// eOperationAdapter), and groups, momentary switches, tables, timers and wipers modules.
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/output_channels_module.h"

#include <cstdint>
#include <functional>

class eOperationAdapter : public eCustomAdapter {
public:
    using eCustomAdapter::eCustomAdapter;
    ~eOperationAdapter() override;

    // Functions, numbers and power outputs are changed by their own commands: settings and
    // rows through their editor, each command one step; the undo objects pass to the steps.
    int32_t newItem(int32_t pin) override;
    bool editItem(int32_t i) override;
    int32_t duplicateItem(int32_t i) override;
    bool deleteItems(int32_t at, int32_t count, eCustomUndo* undo) override;
    bool moveUp(int32_t i, eCustomUndo* undo) override;
    bool moveDown(int32_t i, eCustomUndo* undo) override;

    // Element i's rows (table entries firstElement + i to firstElement + i + 1, a placeholder
    // row included) as one "program" node of parent; nothing for an empty range.
    void writeOperationsXml(wxXmlNode* parent, const wxString& id, const wxString& type, int32_t firstElement,
                            int32_t i) const;
};

class eFunctionAdapter : public eOperationAdapter {
public:
    eFunctionAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eFunctionAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    // 0..1.
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    void writeItemsXml(wxXmlNode* item, int32_t i) const override;
};

class eGroupAdapter;
// The group dialog of supervisor mode, installed by the dialogs above this library; it writes
// name and flag on OK (5100).
using eGroupDialogFn = std::function<int(eGroupAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
// Returns the dialog it replaces.
eGroupDialogFn installGroupDialog(eGroupDialogFn dialog);

class eGroupAdapter : public eCustomAdapter {
public:
    eGroupAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eGroupAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    // In supervisor mode the group dialog; otherwise the name through a text entry, asked
    // again while it is refused. 5101 on Cancel, an empty name or a protected group while
    // supervisor mode is locked.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // Elements of deleted groups go to the top level; those of later groups follow them.
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b) override;

    bool isExpanded(int32_t i) const;
    void setExpanded(int32_t i, bool expanded);
    bool isProtected(int32_t i) const;
    void setProtected(int32_t i, bool on);

private:
    // Every element of the other kinds with group byte from gets to.
    template <typename F> void regroup(F newGroup);

    eMemoryMapEntry* expandedMember = nullptr;
    eMemoryMapEntry* protectedMember = nullptr;
};

class eSwitchAdapter : public eCustomAdapter {
public:
    eSwitchAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eSwitchAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    // firstState..lastState.
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    void updateChannelInfo(int32_t i) override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

private:
    int32_t raw(const eMemoryMapEntry* m, int32_t i, int32_t fallback) const;
    eMemoryMapEntry* typeMember = nullptr;
    eMemoryMapEntry* firstStateMember = nullptr;
    eMemoryMapEntry* lastStateMember = nullptr;
    eMemoryMapEntry* defaultStateMember = nullptr;
    eMemoryMapEntry* inputMember = nullptr;
    eMemoryMapEntry* edgeMember = nullptr;
    eMemoryMapEntry* inputDownMember = nullptr;
    eMemoryMapEntry* edgeDownMember = nullptr;
};

class eTableAdapter : public eCustomAdapter {
public:
    eTableAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eTableAdapter() override;

    // The axis channels: "empty" without columns.
    wxString getFormulaText(int32_t i) const override;
    // "size: <columns>[x<rows>]".
    wxString getDetailsText(int32_t i) const override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    int32_t getDecimalPlaces(int32_t i) const;

private:
    eMemoryMapEntry* decimalPlacesMember = nullptr;
};

// The table kind's own dialog, installed above this library (isNew: the element was just
// added); without one the generic dialog stands in. Returns 5100 or 5101.
using eTableDialogRunner = std::function<int(eCustomAdapter& adapter, int32_t i, const wxString& title, bool isNew)>;
// Returns the dialog it replaces.
eTableDialogRunner installTableDialog(eTableDialogRunner runner);

class eTimerAdapter : public eCustomAdapter {
public:
    eTimerAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eTimerAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    wxString getDetailsText(int32_t i) const override;
    // 0 .. the limit in seconds.
    bool getItemRange(eChannelRange& range, int32_t i) const override;
    void updateChannelInfo(int32_t i) override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;

private:
    eMemoryMapEntry* hoursMember = nullptr;
    eMemoryMapEntry* minutesMember = nullptr;
    eMemoryMapEntry* secondsMember = nullptr;
};

class eWipersModuleAdapter;
// The wipers module's own dialog, installed above this library; without one the generic
// element dialog opens. Returns the one it replaces.
using eWipersModuleDialogFn =
    std::function<int(eWipersModuleAdapter& adapter, bool isNew, int32_t i, const wxString& title)>;
eWipersModuleDialogFn installWipersModuleDialog(eWipersModuleDialogFn dialog);

class eWipersModuleAdapter : public eOutputChannelsModule {
public:
    eWipersModuleAdapter(const wxString& namePrefix, const wxString& iconName);
    ~eWipersModuleAdapter() override;

    wxString getFormulaText(int32_t i) const override;
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // An accepted dialog's save, run once the command has recorded its undo step (the edited
    // element is put back then), so that the outputs and the input it creates share the step.
    void saveAfterRecord(std::function<void()> save) { pendingSave = std::move(save); }
    void restoreEdited(int32_t i) override;

private:
    std::function<void()> pendingSave;
    eMemoryMapEntry* activatorMember = nullptr;
    eMemoryMapEntry* singleMember = nullptr;
    eMemoryMapEntry* parkMember = nullptr;
    eMemoryMapEntry* brakeTimeMember = nullptr;
};
