// The page editor pane: construction, the tree behind eIControlTreeView, the size labels,
// the page entry points and the pane's notifications.
#include "full/dashboardpanes/page_editor_pane.h"

#include "full/childrenmanager/children_manager.h"
#include "model/dashboard/dashboard_control_node.h"
#include "model/dashboard/page_templates.h"
#include "model/dashboard/page_undo.h"
#include "full/mdi/container_window.h"
#include "full/mdi/jqt_frame.h"
#include "full/mdi/main_tree_view.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/dashboard_page_adapter.h"
#include "core/transport.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "foundation/prompt.h"
#include "platform/folders.h"
#include "ui/dashboard/template_browser_dialog.h"
#include "ui/select_channel_controller.h"
#include "ui/emulator/dashboard_emulator.h"
#include "ui/tabs/tab_window.h"
#include "ui/wx/gridsplitterwindow/grid_splitter_layout.h"

#include <wx/imaglist.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toolbar.h>
#include <wx/xml/xml.h>

eDashboardPageDialog* g_dashboardPageDialog = nullptr;

namespace {

// The tree item's data: the node it stands for.
class eDashboardClientData : public wxTreeItemData {
public:
    explicit eDashboardClientData(eDashboardControlNode* n) : node(n) {}
    eDashboardControlNode* node;
};

// Swallows the tree's delete notifications while a load drops the items it no longer needs:
// nothing here listens for them, and each one would otherwise climb every parent window.
class eQuietDeletes : public wxEvtHandler {
public:
    explicit eQuietDeletes(wxWindow* w) : window(w)
    {
        Bind(wxEVT_TREE_DELETE_ITEM, [](wxTreeEvent&) {});
        window->PushEventHandler(this);
    }
    ~eQuietDeletes() override { window->RemoveEventHandler(this); }
    eQuietDeletes(const eQuietDeletes&) = delete;
    eQuietDeletes& operator=(const eQuietDeletes&) = delete;

private:
    wxWindow* window;
};

wxTreeItemId idOf(eControlTreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
eControlTreeItem itemOf(const wxTreeItemId& id) { return reinterpret_cast<eControlTreeItem>(id.GetID()); }

eDashboardPageAdapter* pageAdapter()
{
    if (g_adapterManager.adapters.getCount() <= pageKind)
        return nullptr;
    return dynamic_cast<eDashboardPageAdapter*>(g_adapterManager.adapters[pageKind]);
}

} // namespace

// ---- the preview link ----

void eDashboardPageDialog::ePreviewLink::setPage(const uint8_t* records, int32_t size, int32_t backgroundColorAddress,
                                                 int32_t backgroundStyle)
{
    if (g_dashboardPreview)
        g_dashboardPreview->setPage(records, size, backgroundColorAddress, backgroundStyle);
}

void eDashboardPageDialog::ePreviewLink::sendAlarms()
{
    if (g_dashboardPreview)
        g_dashboardPreview->sendAlarms();
}

void eDashboardPageDialog::ePreviewLink::repaint()
{
    if (g_dashboardPreview)
        g_dashboardPreview->repaint();
}

// ---- construction ----

eDashboardPageDialog::eDashboardPageDialog(wxWindow* parent) : eVariablesFrame(parent, "Page Editor")
{
    g_dashboardPageDialog = this;
    g_previewEditor = this;
    setKindName("PageEditor");
    SetWindowStyleFlag(GetWindowStyleFlag() | wxWANTS_CHARS);
    icon = theIconRegistry.getIcon("dash_page");
    SetSize(int(800 + 600 * dpiScaleX), int(400 + 300 * dpiScaleX));
    Centre();

    // The frame's own parameter tools give way to the element tool bar.
    toolbar->Hide();
    treeCtrl = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTR_HAS_BUTTONS | wxTR_NO_LINES | wxTR_LINES_AT_ROOT | wxTR_MULTIPLE |
                                  wxTR_EDIT_LABELS | wxWANTS_CHARS,
                              wxDefaultValidator, "treeCtrl");
    innerSizer->Insert(0, treeCtrl, 10, wxEXPAND | wxALL, 0);
    // The tree takes ten shares of the height, the grid one, but never less than a few rows.
    propertyGrid->SetMinSize(wxSize(-1, int(160 * dpiScaleY)));
    buildImageList();

    editor = std::make_unique<eDashboardPageEditor>(theTransport, this, &previewLink);
    editor->iconMissing = missingIcons;
    const wxTreeItemId root = treeCtrl->AddRoot("page", 0, -1, new eDashboardClientData(&editor->pageNode));
    editor->pageNode.treeItem = itemOf(root);
    treeCtrl->Expand(root);

    toolBarHelper.createToolBar(this, this, this, pageAdapter(), 0, false);
    toolBarHelper.fileBrowser = this;
    toolBarHelper.setSaveFolder("TEMPLATES/USER/");
    wxToolBar* bar = toolBarHelper.toolBar;
    bar->AddControl(new wxStaticText(bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(50, -1)));
    // 130 rather than 100: "Page size: 10240 (100%)" fits on one line.
    pageSizeLabel = new wxStaticText(bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(int(130 * dpiScaleX), -1),
                                     wxST_NO_AUTORESIZE);
    totalSizeLabel = new wxStaticText(bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(int(130 * dpiScaleX), -1),
                                      wxST_NO_AUTORESIZE);
    thirdLabel = new wxStaticText(bar, wxID_ANY, wxString(), wxDefaultPosition, wxSize(int(100 * dpiScaleX), -1),
                                  wxST_NO_AUTORESIZE);
    bar->AddControl(pageSizeLabel);
    bar->AddControl(totalSizeLabel);
    bar->AddControl(thirdLabel);
    bar->Realize();
    // Above the element tool bar, as every pane has it: closing and replacing go through it.
    createCaption(GetSizer());
    Layout();
    propertyGrid->SetSplitterPosition(std::max(propertyGrid->GetClientSize().GetWidth() / 2, 40));
    setFocusTarget(treeCtrl);

    treeCtrl->Bind(wxEVT_KEY_DOWN, &eDashboardPageDialog::onTreeKey, this);
    treeCtrl->Bind(wxEVT_TREE_SEL_CHANGED, &eDashboardPageDialog::onSelectionChanged, this);
    treeCtrl->Bind(wxEVT_TREE_ITEM_EXPANDED, &eDashboardPageDialog::onItemExpanded, this);
    treeCtrl->Bind(wxEVT_TREE_ITEM_COLLAPSED, &eDashboardPageDialog::onItemCollapsed, this);
    treeCtrl->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &eDashboardPageDialog::onBeginLabelEdit, this);
    treeCtrl->Bind(wxEVT_TREE_END_LABEL_EDIT, &eDashboardPageDialog::onEndLabelEdit, this);
    treeCtrl->Bind(wxEVT_TREE_ITEM_MENU, &eDashboardPageDialog::onItemMenu, this);
    Bind(wxEVT_MENU, &eDashboardPageDialog::onMenu, this, cmdAddControlBase, cmdDetach);
    Bind(wxEVT_MENU, &eDashboardPageDialog::onMenu, this, wxID_COPY);
    Bind(wxEVT_MENU, &eDashboardPageDialog::onMenu, this, wxID_PASTE);
    Bind(wxEVT_MENU, &eDashboardPageDialog::onMenu, this, wxID_DUPLICATE);
    Bind(wxEVT_MENU, &eDashboardPageDialog::onMenu, this, wxID_REMOVE);
    for (wxEventTypeTag<wxMouseEvent> button : {wxEVT_LEFT_DOWN, wxEVT_MIDDLE_DOWN, wxEVT_RIGHT_DOWN})
        propertyGrid->GetGrid()->Bind(button, &eDashboardPageDialog::onGridMouse, this);
    // Opened from the pane chooser nobody names a page: the first one, if there is one.
    CallAfter([this] {
        if (editor->pageIndex < 0 && pageAdapter() && pageAdapter()->getCount() > 0)
            selectPage(0, false);
    });
}

eDashboardPageDialog::~eDashboardPageDialog()
{
    if (g_dashboardPageDialog == this)
        g_dashboardPageDialog = nullptr;
    if (g_previewEditor == this)
        g_previewEditor = nullptr;
    // The model clears the tree as it goes; the tree's own events no longer reach it.
    treeCtrl->SetEvtHandlerEnabled(false);
    editor->busy = true;
    editor.reset();
    delete images;
}

void eDashboardPageDialog::buildImageList()
{
    images = new wxImageList(16, 16, true);
    const auto scaled = [](const wxBitmap& b) {
        // An icon missing from the registry keeps its place in the list, blank.
        if (!b.IsOk()) {
            wxImage blank(16, 16);
            blank.InitAlpha();
            std::fill_n(blank.GetAlpha(), 16 * 16, uint8_t(0));
            return wxBitmap(blank);
        }
        if (b.GetWidth() == 16 && b.GetHeight() == 16)
            return b;
        return wxBitmap(b.ConvertToImage().Rescale(16, 16));
    };
    images->Add(scaled(theIconRegistry.getBitmap("dash_page")));
    typeBitmaps.clear();
    eDashboardPageAdapter* pages = pageAdapter();
    const size_t types = pages ? pages->controlTypes.size() : 0;
    typeBitmaps.resize(std::max<size_t>(types, 1));
    missingIcons.assign(typeBitmaps.size(), false);
    for (size_t t = 1; t < types; t++) {
        const eEntryStructure* s = pages->controlTypes[t].structure;
        const wxString name = "dash_" + (s ? s->name.Mid(3) : wxString());
        const std::string key = name.ToStdString();
        wxBitmap b = theIconRegistry.contains(key.c_str()) ? theIconRegistry.getBitmap(key.c_str())
                                                           : theIconRegistry.getBitmap("dash_custom");
        missingIcons[t] = !b.IsOk();
        typeBitmaps[t] = scaled(b);
    }
    // Image t is type t's picture (t = 1..22); the list keeps a place for each.
    for (size_t t = 1; t < maxControlTypes; t++)
        images->Add(t < typeBitmaps.size() && typeBitmaps[t].IsOk() ? typeBitmaps[t]
                                                                      : scaled(theIconRegistry.getBitmap("dash_custom")));
    treeCtrl->SetImageList(images);
}

// ---- entry points ----

void eDashboardPageDialog::selectPage(int32_t i, bool isNew)
{
    commitGrid();
    shownAfterLoad = false;
    toolBarHelper.setElement(pageAdapter(), std::max(i, 0));
    editor->selectPage(i, isNew);
    toolBarHelper.setElement(editor->pages, std::max(editor->pageIndex, 0));
    // The load itself showed the page's members (enableEditing); a refused new page did not.
    if (!shownAfterLoad)
        showNodeProperties(nullptr);
}

void eDashboardPageDialog::onItemsDeleted(int32_t first, int32_t count)
{
    const int32_t current = editor->pageIndex;
    if (current < first || current >= int64_t(first) + count)
        return;
    const int32_t next = count > first ? 0 : first - count;
    CallAfter([this, next] { selectPage(next, false); });
}

void eDashboardPageDialog::onItemsSwapped(int32_t a, int32_t b)
{
    const int32_t current = editor->pageIndex;
    if (current != a && current != b)
        return;
    const int32_t next = current == a ? b : a;
    CallAfter([this, next] { selectPage(next, false); });
}

// ---- pane notifications ----

void eDashboardPageDialog::rebuild() { selectPage(editor->pageIndex, false); }

void eDashboardPageDialog::resetContents()
{
    finishReuse();
    editor->busy = true;
    treeCtrl->DeleteChildren(treeCtrl->GetRootItem());
    editor->busy = false;
    editor->selectPage(-1, false);
}

void eDashboardPageDialog::onUndoRedo() { commitGrid(); }

void eDashboardPageDialog::setActive(bool flag)
{
    if (flag && (!getFocusTarget() || getFocusTarget() == this))
        setFocusTarget(treeCtrl);
    eVariablesFrame::setActive(flag);
}

void eDashboardPageDialog::onClose(wxCloseEvent& event)
{
    if (!closed) {
        closed = true;
        editor->close();
    }
    event.Skip();
}

void eDashboardPageDialog::commitGrid()
{
    if (propertyGrid && propertyGrid->IsEditorFocused())
        propertyGrid->CommitChangesFromEditor();
}

// ---- element dialog and templates ----

void eDashboardPageDialog::loadElement(bool) { lockConstrainedPositions(); }

void eDashboardPageDialog::writeParameters(wxXmlNode* root)
{
    std::vector<uint8_t> frame;
    if (g_dashboardPreview && g_dashboardPreview->emulationRunning()) {
        frame.resize(emulatorFrameBytes);
        emulatorCopyFrame(frame.data());
    }
    writeTemplateXml(*editor, root, [this](wxXmlNode* node) { toolBarHelper.eToolBarHelper::writeParameters(node); },
                     frame.empty() ? nullptr : frame.data());
}

bool eDashboardPageDialog::readParameters(wxXmlNode* root)
{
    // The page's members go into the element without the grid seeing them: a template refused
    // after them leaves the grid, its selection and the element as they were.
    std::vector<parametersFile::eChannelText> channelTexts;
    const bool read = editor->readPageXml(root, true, [this, &channelTexts](wxXmlNode* node) {
        eCustomAdapter* pages = toolBarHelper.adapter;
        if (pages && pages->structure)
            parametersFile::readFields(node, *pages->structure, pages->getElementData(toolBarHelper.elementIndex),
                                       toolBarHelper.channelControllers, channelTexts);
        return true;
    });
    if (!read)
        return false;
    showNodeProperties(nullptr);
    for (const parametersFile::eChannelText& t : channelTexts)
        t.selector->setText(t.value);
    return true;
}

// ---- preview ----

void eDashboardPageDialog::selectControlAt(int32_t x, int32_t y, bool toggle)
{
    editor->selectControlAt(x, y, toggle);
    showSelectionProperties();
}

void eDashboardPageDialog::moveSelectionBy(int32_t dx, int32_t dy)
{
    editor->moveSelectionBy(dx, dy);
    lockConstrainedPositions();
}

const eDashboardControlNode* eDashboardPageDialog::firstTopLevelNode()
{
    return editor && editor->pageElement >= 0 ? editor->pageNode.firstChild : nullptr;
}

// ---- the tree ----

eDashboardControlNode* eDashboardPageDialog::nodeOf(const wxTreeItemId& item) const
{
    auto* data = item.IsOk() ? dynamic_cast<eDashboardClientData*>(treeCtrl->GetItemData(item)) : nullptr;
    return data ? data->node : nullptr;
}

eControlTreeItem eDashboardPageDialog::rootItem() { return itemOf(treeCtrl->GetRootItem()); }

eControlTreeItem eDashboardPageDialog::appendItem(eControlTreeItem parent, const wxString& label, int image,
                                                  eDashboardControlNode* node)
{
    if (!reuse.active)
        return itemOf(treeCtrl->AppendItem(idOf(parent), label, image, -1, new eDashboardClientData(node)));
    const wxTreeItemId p = idOf(parent);
    auto at = reuse.next.find(p.GetID());
    if (at == reuse.next.end()) {
        // The first control under the root or under a taken item: its old children are next.
        eItemReuse::eCursor c;
        c.next = treeCtrl->GetFirstChild(p, c.cookie);
        at = reuse.next.emplace(p.GetID(), c).first;
    }
    const wxTreeItemId old = at->second.next;
    auto* data = old.IsOk() ? dynamic_cast<eDashboardClientData*>(treeCtrl->GetItemData(old)) : nullptr;
    if (!data) {
        const wxTreeItemId made = treeCtrl->AppendItem(p, label, image, -1, new eDashboardClientData(node));
        reuse.next.emplace(made.GetID(), eItemReuse::eCursor());
        return itemOf(made);
    }
    at->second.next = treeCtrl->GetNextChild(p, at->second.cookie);
    data->node = node;
    // Set only what differs: a new label is measured, an equal one need not be.
    if (treeCtrl->GetItemText(old) != label)
        treeCtrl->SetItemText(old, label);
    if (treeCtrl->GetItemImage(old) != image)
        treeCtrl->SetItemImage(old, image);
    if (treeCtrl->IsSelected(old))
        treeCtrl->SelectItem(old, false);
    reuse.taken.push_back(old);
    return itemOf(old);
}

eControlTreeItem eDashboardPageDialog::insertItem(eControlTreeItem parent, eControlTreeItem previous,
                                                  const wxString& label, int image, eDashboardControlNode* node)
{
    finishReuse();
    if (!previous)
        return itemOf(treeCtrl->PrependItem(idOf(parent), label, image, -1, new eDashboardClientData(node)));
    return itemOf(treeCtrl->InsertItem(idOf(parent), idOf(previous), label, image, -1, new eDashboardClientData(node)));
}

void eDashboardPageDialog::finishReuse()
{
    if (!reuse.active)
        return;
    reuse.active = false;
    // Old items past the last one taken under each parent are not needed.
    std::vector<wxTreeItemId> unused;
    for (auto& [parent, cursor] : reuse.next)
        for (wxTreeItemId c = cursor.next; c.IsOk(); c = treeCtrl->GetNextChild(wxTreeItemId(parent), cursor.cookie))
            unused.push_back(c);
    const wxTreeItemId root = treeCtrl->GetRootItem();
    {
        eQuietDeletes quiet(treeCtrl);
        for (const wxTreeItemId& c : unused)
            treeCtrl->Delete(c);
        // Nor the old children of a taken item (or the root) nothing was appended under.
        if (!reuse.next.count(root.GetID()))
            treeCtrl->DeleteChildren(root);
        for (const wxTreeItemId& t : reuse.taken)
            if (!reuse.next.count(t.GetID()) && treeCtrl->ItemHasChildren(t))
                treeCtrl->DeleteChildren(t);
    }
    // A new item starts collapsed; one left without children must too.
    for (const wxTreeItemId& t : reuse.taken)
        if (!treeCtrl->ItemHasChildren(t) && treeCtrl->IsExpanded(t))
            treeCtrl->Collapse(t);
    reuse.next.clear();
    reuse.taken.clear();
    if (reuse.rootLabelPending && treeCtrl->GetItemText(root) != reuse.rootLabel)
        treeCtrl->SetItemText(root, reuse.rootLabel);
    reuse.rootLabelPending = false;
}

void eDashboardPageDialog::deleteItem(eControlTreeItem item)
{
    finishReuse();
    treeCtrl->Delete(idOf(item));
}

void eDashboardPageDialog::deleteChildren(eControlTreeItem item)
{
    const wxTreeItemId id = idOf(item);
    if (id == treeCtrl->GetRootItem() && modelFreezes > 0) {
        // A load in progress: the items stay for the controls appended next. The nodes they
        // stood for are gone already.
        // Cleared again before anything was taken (the tree, then its items): nothing to redo.
        if (reuse.active && reuse.taken.empty() && reuse.next.empty())
            return;
        reuse.active = true;
        reuse.next.clear();
        reuse.taken.clear();
        // Children by their place: a sibling looked up by item searches its parent's list.
        std::vector<wxTreeItemId> parents{treeCtrl->GetRootItem()};
        while (!parents.empty()) {
            const wxTreeItemId p = parents.back();
            parents.pop_back();
            wxTreeItemIdValue cookie;
            for (wxTreeItemId c = treeCtrl->GetFirstChild(p, cookie); c.IsOk(); c = treeCtrl->GetNextChild(p, cookie)) {
                if (auto* data = dynamic_cast<eDashboardClientData*>(treeCtrl->GetItemData(c)))
                    data->node = nullptr;
                if (treeCtrl->ItemHasChildren(c))
                    parents.push_back(c);
            }
        }
        return;
    }
    finishReuse();
    treeCtrl->DeleteChildren(id);
}

void eDashboardPageDialog::setItemText(eControlTreeItem item, const wxString& label)
{
    const wxTreeItemId id = idOf(item);
    if (reuse.active && id == treeCtrl->GetRootItem()) {
        reuse.rootLabel = label;
        reuse.rootLabelPending = true;
        return;
    }
    finishReuse();
    if (treeCtrl->GetItemText(id) != label)
        treeCtrl->SetItemText(id, label);
}

void eDashboardPageDialog::setItemImage(eControlTreeItem item, int image)
{
    finishReuse();
    treeCtrl->SetItemImage(idOf(item), image);
}

void eDashboardPageDialog::selectItem(eControlTreeItem item, bool select)
{
    finishReuse();
    treeCtrl->SelectItem(idOf(item), select);
}

void eDashboardPageDialog::unselectAll()
{
    finishReuse();
    treeCtrl->UnselectAll();
}

bool eDashboardPageDialog::isSelected(eControlTreeItem item)
{
    finishReuse();
    return treeCtrl->IsSelected(idOf(item));
}

void eDashboardPageDialog::setFocusedItem(eControlTreeItem item)
{
    finishReuse();
    treeCtrl->SetFocusedItem(idOf(item));
}

void eDashboardPageDialog::expand(eControlTreeItem item, bool expanded)
{
    finishReuse();
    if (expanded)
        treeCtrl->Expand(idOf(item));
    else
        treeCtrl->Collapse(idOf(item));
}

void eDashboardPageDialog::freeze()
{
    modelFreezes++;
    treeCtrl->Freeze();
}

void eDashboardPageDialog::thaw()
{
    if (modelFreezes > 0 && --modelFreezes == 0) {
        finishReuse();
        if (sizeLabelsPending) {
            sizeLabelsPending = false;
            setSizeLabels(pendingPageSize, pendingTotalSize);
        }
    }
    if (treeCtrl->IsFrozen())
        treeCtrl->Thaw();
}

void eDashboardPageDialog::editLabel(eControlTreeItem item)
{
    finishReuse();
    treeCtrl->EditLabel(idOf(item));
}

void eDashboardPageDialog::setSizeLabels(const wxString& page, const wxString& total)
{
    if (!pageSizeLabel || !totalSizeLabel)
        return;
    // A load clears them first and sets them once the page is read: one change, not two.
    if (modelFreezes > 0) {
        sizeLabelsPending = true;
        pendingPageSize = page;
        pendingTotalSize = total;
        return;
    }
    sizeLabelsPending = false;
    if (pageSizeLabel->GetLabel() != page)
        pageSizeLabel->SetLabel(page);
    if (totalSizeLabel->GetLabel() != total)
        totalSizeLabel->SetLabel(total);
}

void eDashboardPageDialog::enableEditing(bool enabled)
{
    finishReuse();
    // Called at the end of every page load (undo and redo included): the page is selected and
    // the grid shows its members. When it shows the page's rows already, their values are
    // filled once the loads of this turn are through (an undo of several steps, a refresh
    // after each element command). Rows of another structure go now: their edits would land
    // in the page.
    const eEntryStructure* page = editor->pages && editor->pageElement >= 0 ? editor->pages->structure : nullptr;
    if (page != shownStructure) {
        showNodeProperties(nullptr);
    } else {
        editor->selection.assign(1, &editor->pageNode);
        editor->pageShown = true;
    }
    if (page == shownStructure && !gridRefreshPending) {
        gridRefreshPending = true;
        CallAfter([this] {
            if (gridRefreshPending)
                showNodeProperties(nullptr);
        });
    }
    shownAfterLoad = true;
    // The tree stays usable: a page that cannot be edited is still shown.
    propertyGrid->Enable(enabled);
    if (toolBarHelper.toolBar)
        toolBarHelper.toolBar->EnableTool(toolOpenParameters, enabled);
}

// ---- opening ----

namespace {
void showDesktopOf(JqtFrame& frame, eContainerPane* pane)
{
    eContainerWindow& container = *frame.getContainer();
    eGridSplitterLayout* layout = container.layout();
    eTabWindow* tabs = frame.getDesktopTabs();
    if (!layout || !tabs || container.findPaneInCurrentDesktop(pane->windowTypeName(), pane->itemPath()) == pane)
        return;
    for (size_t d = 0; d < layout->desktops.size() && d < tabs->getTabs().size(); ++d)
        if (container.findPaneInNode(layout->desktops[d], pane->windowTypeName(), pane->itemPath()) == pane) {
            tabs->selectTabAt(unsigned(d), false);
            return;
        }
}
} // namespace

eDashboardPageDialog* openPageEditor(int32_t i, bool isNew)
{
    JqtFrame* frame = mainFrame();
    if (!frame || !frame->getContainer())
        return nullptr;
    // The one editor may sit in another desktop: it is used where it is, and that desktop is
    // shown, so that the page the user opened is in sight.
    if (g_dashboardPageDialog)
        showDesktopOf(*frame, g_dashboardPageDialog);
    if (!g_dashboardPreview)
        eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "DashboardPreview", wxString());
    eDashboardPageDialog* pane = g_dashboardPageDialog;
    if (pane)
        theChildrenManager.setActivePane(pane);
    else
        pane = dynamic_cast<eDashboardPageDialog*>(
            eMainTreeView::openPane(*frame->getContainer(), theChildrenManager, "PageEditor", wxString()));
    if (!pane)
        return nullptr;
    pane->selectPage(i, isNew);
    return pane;
}

void refreshDashboardPageDialog()
{
    if (g_dashboardPageDialog)
        g_dashboardPageDialog->rebuild();
}

void installPageEditorHooks()
{
    ePageEditorHooks& hooks = pageEditorHooks();
    hooks.open = [](int32_t i, bool isNew) { return openPageEditor(i, isNew) != nullptr; };
    hooks.itemsDeleted = [](int32_t first, int32_t count) {
        if (g_dashboardPageDialog)
            g_dashboardPageDialog->onItemsDeleted(first, count);
    };
    hooks.itemsSwapped = [](int32_t a, int32_t b) {
        if (g_dashboardPageDialog)
            g_dashboardPageDialog->onItemsSwapped(a, b);
    };
}

wxString eDashboardPageDialog::browseForFile(wxWindow*, const wxString&, const wxString&, const wxString& extension)
{
    JqtFrame* frame = mainFrame();
    eDashboardTemplateBrowserDialog browser(frame ? static_cast<wxWindow*>(frame) : this, eFolders::perUserFolder(),
                                            extension);
    return thePrompt().showModal(browser, "templateBrowser") == wxID_OK ? browser.chosenPath() : wxString();
}
