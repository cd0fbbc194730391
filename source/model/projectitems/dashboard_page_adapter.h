#pragma once
// The dashboard pages of the display device. A page element holds the page's own settings;
// its controls are its run of records in the shared control area (dashboard_controls.h),
// which this kind keeps in step as pages are deleted, moved and duplicated, writes under
// each page in the project and reads back.
#include "model/projectitems/custom_adapter.h"
#include "model/projectitems/dashboard_controls.h"

#include <functional>
#include <vector>

// The undo object "Duplicate Page" records its step with: the page editor's, which installs
// its maker (the step is a plain one until then).
using ePageUndoFactory = eCustomUndo* (*)();
void installPageUndoFactory(ePageUndoFactory factory);

// The page editor's entry points, installed by the full front end: open (page i, a new page
// when isNew; false when nothing opened) and the page list changes it follows.
struct ePageEditorHooks {
    std::function<bool(int32_t i, bool isNew)> open;
    std::function<void(int32_t first, int32_t count)> itemsDeleted;
    std::function<void(int32_t a, int32_t b)> itemsSwapped;
};
ePageEditorHooks& pageEditorHooks();

class eDashboardPageAdapter : public eCustomAdapter, public eDashboardControls {
public:
    eDashboardPageAdapter(const wxString& namePrefix, const wxString& iconName);

    wxString getFormulaText(int32_t i) const override;
    // The page type and ", usage: N%": the page's share of the control area, rounded up.
    wxString getDetailsText(int32_t i) const override;
    int32_t newItem(int32_t pin) override;
    bool editItem(int32_t i) override;
    int32_t duplicateItem(int32_t i) override;
    // Each page's run starts where the previous page's ended (from 0 again for page 0).
    void writeItemsXml(wxXmlNode* item, int32_t i) const override;
    bool writesItemsToSink() const override { return true; }
    void writeItemsToSink(eXmlSink& sink, int32_t i) const override;
    void readItemsXml(wxXmlNode* array, eMigrationReport* report) override;
    // Pages are edited in the page editor: the dialog path accepts nothing.
    int showItemDialog(bool isNew, int32_t i, const wxString& title) override;
    // The deleted pages' runs move behind the remaining ones.
    void onItemsDeleted(ePacketBuffer& list, int32_t at, int32_t count) override;
    void onItemsSwapped(ePacketBuffer& list, int32_t a, int32_t b) override;

    // A copy of page i and its run after all used runs; its index, or -1 (with the reason
    // shown) when the run or the name does not fit.
    int32_t duplicatePage(int32_t i);
    // Percentage of the area page i's run takes, rounded up.
    int32_t getPageUsage(int32_t i) const;
    // Controls of every page with a field of the type holding the value: their count added
    // to counter, "page <name>" appended for each page that has any.
    void collectChannelUsage(std::vector<wxString>& pages, int32_t& counter, int32_t type, int32_t value) const;
    // Channel fields naming a flagged channel (flags holds elementChannelLimit bytes), as
    // "page <name>: <control type>.<field>", for the pages not selected.
    void listChannelReferences(std::vector<wxString>& list, const std::vector<bool>& selectedPages,
                               const uint8_t* channelFlags) const;
    // References to the deleted channels first..first+count-1 become none; later ones of the
    // block [blockFirst, blockFirst + blockSize) move down by count. Changed records queued.
    bool remapChannelsAfterDelete(ePacketBuffer& list, int32_t first, int32_t count, int32_t blockFirst,
                                  int32_t blockSize);
    bool swapChannelsInControls(ePacketBuffer& list, int32_t a, int32_t b);

    // The attribute layout table (dashboard_layouts.h) from the numbered control types.
    void buildControlLayouts();

    int32_t getBackgroundColorAddress(int32_t i) const;
    int32_t getBackgroundStyle(int32_t i) const;
    int32_t getPageType(int32_t i) const;
    int32_t getActivateChannel(int32_t i) const;

private:
    // Every record of every used page, in order, with its page.
    template <typename Visit> void walkControls(Visit visit) const;
    // Every channel field naming a channel gets rewrite(channel, code); changed records queued.
    template <typename Rewrite> bool rewriteChannels(ePacketBuffer& list, Rewrite rewrite);
    void queueAreaBytes(ePacketBuffer& list, int32_t o, int32_t size) const;

    eMemoryMapEntry* backgroundColorMember = nullptr;
    eMemoryMapEntry* activateChannelMember = nullptr;
    eMemoryMapEntry* pageTypeMember = nullptr;
    eMemoryMapEntry* backgroundStyleMember = nullptr;
    mutable int32_t runningOffset = 0;
    // The references a listing found, kept to reuse their storage.
    struct eReference {
        int32_t page;
        const wxString* label;
    };
    mutable std::vector<eReference> referencesFound;
};
