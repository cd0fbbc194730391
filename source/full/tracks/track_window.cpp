/*
 * Runs the track pane: it loads, saves, builds and edits the reference track through the toolbar,
 * and keeps the view's size, zoom and position in step with the window and the mouse. GPS
 * positions of the log are projected into a cache that grows with the log, and their bounding box
 * gives a newly built track its centre and size. The shared track model holds the track itself, so
 * commands that may change it finish by rebuilding the lap table. Mouse and size handlers change
 * viewState and ask for a repaint, which onPaint passes to render.
 */
#include "full/tracks/track_window.h"

#include "platform/folders.h"

#include "full/logpanes/graph_log_window.h"
#include "ui/logview/graph_container.h"

#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "full/tracks/track_editor_dialog.h"
#include "full/tracks/track_wizard.h"
#include "core/log/log_store.h"
#include "foundation/configuration.h"
#include "foundation/icon_registry.h"
#include "foundation/product.h"
#include "foundation/prompt.h"
#include "platform/folders.h"

#include <wx/dcbuffer.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

const wxString trackExtension = ".zdxreftrack";

wxString trackWildcard()
{
    return "Reference track file (*" + trackExtension + ")|*" + trackExtension;
}

} // namespace

// The tick under the graph log's cursor; without a graph log pane there is none, and no marker.
bool graphLogCursorTick(double& tick)
{
    // Without a graph log the caller's tick is left untouched, so it may be read only after a true
    // result.
    if (!theGraphLogWindow || !theGraphLogWindow->getGraphContainer())
        return false;
    tick = theGraphLogWindow->getGraphContainer()->getCursorTick();
    return true;
}

wxString eTrackWindow::tracksFolder()
{
    wxFileName folder = wxFileName::DirName(eFolders::perUserFolder());
    folder.AppendDir("TRACKS");
    // The path ends with a separator, which lets storedTrackPath append the file name directly.
    return folder.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
}

wxString eTrackWindow::storedTrackPath()
{
    // The setting comes from a file the user may edit: only its name part counts.
    const wxString name = trackFileNameOnly(theConfiguration.referenceTrackName);
    // An empty name must not be joined to the folder, or the result would be the folder itself and
    // not "no track".
    if (name.empty())
        return wxString();
    return tracksFolder() + name;
}

eTrackWindow::eTrackWindow(wxWindow* parent) : eContainerPane(parent, "Track", "")
{
    setKindName("Track");
    title = "Track Preview";
    icon.CopyFromBitmap(theIconRegistry.getBitmap("dash_page"));
    // wxAutoBufferedPaintDC requires this background style. Together with the empty erase handler
    // below it prevents flicker, and onPaint has to cover the whole area.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
    createCaption(sizer);
    toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                            wxTB_HORIZONTAL | wxTB_FLAT | wxTB_NODIVIDER, "toolbar");
    sizer->Add(toolbar, 0, wxEXPAND);
    createTools();
    // The size is set before onSize is bound, so this first sizing does not reach the handler.
    // That is why updateViewSize is called explicitly further down.
    SetClientSize(1824, 1504 + captionHeight());
    SetSizer(sizer);
    Layout();

    // A missing file is passed over without a message, and the pane opens with whatever the model
    // holds.
    const wxString path = storedTrackPath();
    if (!path.empty() && wxFileName::FileExists(path))
        theTrackModel().load(path);
    rebuild();
    // The sector count stands for "no sector selected". It is read after the load, since loading
    // may change the count.
    theTrackModel().selectedSector = theTrackModel().sectorCount();
    fitted = false;
    arrowBitmap = theIconRegistry.getBitmap("arrowAndFlag");
    updateViewSize();

    Bind(wxEVT_PAINT, &eTrackWindow::onPaint, this);
    Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    Bind(wxEVT_SIZE, &eTrackWindow::onSize, this);
    Bind(wxEVT_MOTION, &eTrackWindow::onMouseMotion, this);
    Bind(wxEVT_MOUSEWHEEL, &eTrackWindow::onMouseWheel, this);
    Bind(wxEVT_TOOL, &eTrackWindow::onTool, this);
}

eTrackWindow::~eTrackWindow() = default;

// The part of the client area taken by caption and toolbar, passed to the view state when it fits,
// zooms or centres. The toolbar pointer is null until the constructor has made it.
int eTrackWindow::headerHeight() const { return captionHeight() + (toolbar ? toolbar->GetSize().y : 0); }

void eTrackWindow::createTools()
{
    // An empty bitmap for the disabled state leaves it to the toolbar to derive one. Only the hide
    // tool brings its own.
    const wxBitmap none;
    toolbar->AddTool(trackOpenToolId, "Open reference track", theIconRegistry.getBitmap("open"), none, wxITEM_NORMAL,
                     "Open reference track");
    toolbar->AddTool(trackSaveToolId, "Save reference track", theIconRegistry.getBitmap("save"), none, wxITEM_NORMAL,
                     "Save reference track");
    toolbar->AddSeparator();
    toolbar->AddTool(trackWizardToolId, "Reference track wizard", theIconRegistry.getBitmap("wizard"), none,
                     wxITEM_NORMAL, "Create reference track");
    toolbar->AddTool(trackEditToolId, "Edit reference track", theIconRegistry.getBitmap("editTrack"), none,
                     wxITEM_NORMAL, "Edit reference track");
    toolbar->AddTool(trackHideToolId, "Hide reference track", theIconRegistry.getBitmap("track"),
                     theIconRegistry.getBitmap("trackDisabled"), wxITEM_CHECK, "Hide reference track");
    toolbar->AddTool(trackCentreToolId, "Center on track", theIconRegistry.getBitmap("centerOnTrack"), none,
                     wxITEM_NORMAL, "Center on track");
    // Tools added to a toolbar take effect with Realize, so it has to follow the last AddTool.
    toolbar->Realize();
}

void eTrackWindow::updateViewSize()
{
    // Handlers call this before they use viewState, so zooming and dragging work with the present
    // client size.
    const wxSize size = GetClientSize();
    viewState.width = size.x;
    viewState.height = size.y;
}

bool eTrackWindow::isTrackHidden() const
{
    // The check tool's own state is the hidden flag; no separate field has to be kept in step with
    // it.
    return toolbar->GetToolState(trackHideToolId);
}

void eTrackWindow::onRefreshTimer()
{
    Refresh(false);
}

void eTrackWindow::rebuild()
{
    // The field pointers come from the memory map's definitions, so they are dropped before the
    // new lookup. Each early return then leaves null pointers and index -1, not entries of an
    // earlier definition.
    userTrackEnable = userTrackLatitude = userTrackLongitude = userTrackWidth = userTrackRadius = nullptr;
    userTrackIndex = -1;
    eMemoryMap& m = g_memoryMap;
    // Noted ahead of the early returns, so the generation is current even when the map has no such
    // variable.
    userTrackGeneration = m.definitionGeneration;
    const int32_t index = m.findVarIndex("zdx", "userTracks0");
    if (index < 0 || index >= m.variables.getCount())
        return;
    eEntryStructure* s = m.findStructure(m.variables[index].typeName);
    if (!s)
        return;
    // Set only once the structure is found as well, so an index of 0 or more means the structure
    // was looked up too.
    userTrackIndex = index;
    userTrackEnable = s->findFieldOrConstant("enable", 46, 0);
    userTrackLatitude = s->findFieldOrConstant("latitude", 46, 0);
    userTrackLongitude = s->findFieldOrConstant("longitude", 46, 0);
    userTrackWidth = s->findFieldOrConstant("trackWidth", 46, 12);
    userTrackRadius = s->findFieldOrConstant("trackRadius", 46, 20);
}

bool eTrackWindow::openLogChannels()
{
    // The readers are members and stay attached after the call. The result is true only if both
    // coordinates have data.
    longitudeReader.attachByName("gps.longitude", 0);
    latitudeReader.attachByName("gps.latitude", 0);
    return longitudeReader.hasData() && latitudeReader.hasData();
}

void eTrackWindow::updateTraceCache()
{
    const int32_t ticks = theLogStore.tickCount;
    // The clear counter catches a log that was emptied and has grown back to exactly the same tick
    // count, which the ticks alone would not show.
    if (ticks == traceCacheTicks && theLogStore.clears == traceCacheClears)
        return;
    // A log that only grew keeps the steps read before: they no longer change.
    if (theLogStore.clears != traceCacheClears || ticks < traceCacheTicks)
        traceCache.clear();
    // Stored before the data check, so a log without GPS channels is not examined again until it
    // grows or is cleared.
    traceCacheTicks = ticks;
    traceCacheClears = theLogStore.clears;
    eLogChannelReader lon(theLogStore), lat(theLogStore), status(theLogStore);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);
    status.attachByName("gps.status", 7);
    if (!lon.hasData() || !lat.hasData())
        return;
    // Steps every channel already holds: while a log is recorded they arrive one by one, and a
    // step is kept only once it is whole.
    int32_t steps = std::min(lat.getEndTime(), lon.getEndTime());
    // The status channel limits the steps only if it has data; a log without it is still cached.
    if (status.hasData())
        steps = std::min(steps, status.getEndTime());
    if (traceCache.empty())
        traceCache.reserve(size_t(std::max(steps, 0) / 5 + 1));
    // Entry n of the cache belongs to tick n * 5, so the size tells where to resume: with 200
    // entries reading continues at tick 1000. The cache must hold no gaps for this to work.
    for (int32_t i = int32_t(traceCache.size()) * 5; i < steps; i += 5) {
        eTraceStep s;
        const int32_t x = lon.getValueAt(i), y = lat.getValueAt(i);
        s.status = status.getValueAt(i);
        // A pair of zeros counts as "no position". Coordinates the projection cannot use are
        // sorted out before mercatorProject sees them.
        s.valid = !(x == 0 && y == 0) && mercatorUsable(x, y);
        if (s.valid)
            s.position = mercatorProject(x, y);
        // Invalid steps are stored too, or later entries would no longer match their ticks.
        traceCache.push_back(s);
    }
}

void eTrackWindow::computeTraceExtents(int32_t lap)
{
    // A negative lap means the whole log. The flag stays false on every early return, so the box
    // in trace counts only while traceHasData is set.
    traceHasData = false;
    eLogChannelReader lon(theLogStore), lat(theLogStore), lapReader(theLogStore), status(theLogStore);
    lon.attachByName("gps.longitude", 0);
    lat.attachByName("gps.latitude", 0);
    lapReader.attachByName("zdx.track.lap", 0);
    status.attachByName("gps.status", 7);
    // The lap channel is required only when a single lap is asked for.
    if (!lon.hasData() || !lat.hasData() || (lap >= 0 && !lapReader.hasData()))
        return;
    // Mercator grows with both coordinates, so the box of the projected steps is the
    // projection of the box of the positions.
    bool seen = false;
    eViewBox box;
    // The first point becomes both corners of the box, so no artificial start values can widen it.
    auto take = [&](const eViewPoint& p) {
        if (!seen) {
            box.min = box.max = p;
            seen = true;
            return;
        }
        box.min.x = std::min(box.min.x, p.x);
        box.min.y = std::min(box.min.y, p.y);
        box.max.x = std::max(box.max.x, p.x);
        box.max.y = std::max(box.max.y, p.y);
    };
    if (lap < 0) {
        updateTraceCache();
        for (const eTraceStep& s : traceCache) {
            // The status has to reach 3 only for the first point. With states 1, 2, 3, 2 the last
            // two steps are taken, so a later dip does not cut the trace.
            if (!s.valid || (!seen && s.status < 3))
                continue;
            take(s.position);
        }
    } else {
        const int32_t steps = lat.getEndTime();
        // A single lap is read from the channels directly, because the cache keeps no lap number.
        // The step of 5 and the position tests match those of the cache.
        for (int32_t i = 0; i < steps; i += 5) {
            const int32_t x = lon.getValueAt(i), y = lat.getValueAt(i);
            if ((x == 0 && y == 0) || !mercatorUsable(x, y) || lapReader.getValueAt(i) != lap)
                continue;
            if (!seen && status.getValueAt(i) < 3)
                continue;
            take(mercatorProject(x, y));
        }
    }
    if (!seen)
        return;
    // The centre is taken in projected coordinates, as the middle of the box and not the mean of
    // the points: x from 10 to 30 gives 20.
    box.centre = eViewPoint{(box.min.x + box.max.x) / 2, (box.min.y + box.max.y) / 2};
    trace = box;
    traceHasData = true;
}

void eTrackWindow::fitToTrack()
{
    eTrackModel& track = theTrackModel();
    // The check guards points[0] below. Without points, frame, reference and view all stay as they
    // are.
    if (!track.hasPoints())
        return;
    // The first track point becomes the frame's origin. It has to be set before referenceExtents,
    // which works in that frame.
    frame.setOrigin(int32_t(track.points[0].latitude), int32_t(track.points[0].longitude));
    reference = referenceExtents(frame, track.points.data(), track.points.size());
    updateViewSize();
    viewState.fitToTrack(reference, headerHeight());
}

bool eTrackWindow::buildReferenceTrack(int32_t lap, float lateralG, float minimumStraight)
{
    // The extents cover the whole log even though the track is built from one lap, so centre and
    // size describe all that was driven.
    computeTraceExtents(-1);
    eTrackModel& track = theTrackModel();
    const bool built = track.buildFromLog(lap, lateralG, minimumStraight);
    track.centreX = trace.centre.x;
    track.centreY = trace.centre.y;
    track.width = trace.max.x - trace.min.x;
    track.height = trace.max.y - trace.min.y;
    // The counts are valid only after the build, and setting the selection to them clears it. An
    // index kept from the former track could point at a different section.
    track.selectedSection = track.sectionCount();
    track.selectedSector = track.sectorCount();
    return built;
}

// ---- events -------------------------------------------------------------------------------------

void eTrackWindow::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    render(dc);
}

void eTrackWindow::onSize(wxSizeEvent& event)
{
    updateViewSize();
    // Each resize fits the track again, so zoom and position set by mouse are given up when there
    // are track points.
    fitToTrack();
    Refresh(false);
    Layout();
    event.Skip();
}

void eTrackWindow::onMouseMotion(wxMouseEvent& event)
{
    if (!event.MiddleIsDown() && !event.RightIsDown()) {
        // Without a held button the last position is forgotten, so the next drag starts where the
        // button goes down and the view does not jump.
        lastMouseX = lastMouseY = -1;
        return;
    }
    const int x = event.GetX(), y = event.GetY();
    // The first motion of a drag only records the position. Moving from x 100 to 110 after that
    // shifts the view by this pair, and 110 becomes the next start.
    if (lastMouseX != -1) {
        const bool free = isTrackHidden() || theTrackModel().sectionCount() == 0;
        updateViewSize();
        viewState.drag(reference, lastMouseX, lastMouseY, x, y, free);
        Refresh(false);
    }
    lastMouseX = x;
    lastMouseY = y;
}

void eTrackWindow::onMouseWheel(wxMouseEvent& event)
{
    updateViewSize();
    // Only the direction of the wheel counts, not how far it turned. The cursor position is passed
    // along with it.
    viewState.wheel(event.GetWheelRotation() > 0, event.GetX(), event.GetY(), isTrackHidden(), headerHeight());
    Refresh(false);
}

void eTrackWindow::onTool(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case trackOpenToolId: openTrack(); break;
    case trackSaveToolId: saveTrack(); break;
    case trackWizardToolId: runTrackWizard(); break;
    case trackEditToolId: editTrack(); break;
    case trackHideToolId: hideTrack(); break;
    case trackCentreToolId: centreOnTrack(); break;
    // Unknown ids are skipped so that other handlers can still receive them.
    default: event.Skip(); break;
    }
}

// ---- commands -----------------------------------------------------------------------------------

void eTrackWindow::openTrack()
{
    const wxString path =
        thePrompt().fileDialog("Open reference track", tracksFolder(), "", trackWildcard(), wxFD_OPEN | wxFD_FILE_MUST_EXIST, this);
    // An empty path means the dialog was cancelled; model and view stay unchanged.
    if (path.empty())
        return;
    if (!theTrackModel().load(path)) {
        // The track shown stays; the user learns why the chosen one is not.
        thePrompt().messageBox(wxString::Format("The reference track file '%s' is damaged or not a reference track.",
                                                wxFileName(path).GetFullName()),
                               productTitle, wxOK | wxICON_WARNING, nullptr);
        return;
    }
    fitted = false;
    // Section times depend on the track's sections, so a new track requires a new lap table.
    theLapTable().rebuild();
}

void eTrackWindow::saveTrack()
{
    // Start-up makes the folder for the display family only; a track is saved there by any.
    eFolders::ensureFolder(tracksFolder());
    const wxString path = thePrompt().fileDialog("Save reference track", tracksFolder(), "nonameTrack", trackWildcard(),
                                                 wxFD_SAVE | wxFD_OVERWRITE_PROMPT, this);
    if (path.empty())
        return;
    theTrackModel().save(path);
}

void eTrackWindow::runTrackWizard()
{
    eTrackModel& track = theTrackModel();
    // This check comes before the reference lap is chosen and the wizard created, as both need a
    // lap to work with.
    if (track.getLapChannelLapCount() == 0) {
        thePrompt().messageBox("At least one full lap with GPS data is needed to generate reference track.",
                               productTitle, wxOK | wxICON_WARNING, nullptr);
        return;
    }
    track.referenceLap =
        wizardStartLap(track.referenceLap, int32_t(theLogStore.laps.size()), track.getLapChannelMinimum());
    eRefTrackWizard* wizard = new eRefTrackWizard(this, "Reference track wizard", this);
    // A wizard that could not be set up is not run but still destroyed. What follows happens in
    // each case, also after the user cancels.
    if (wizard->wasBuilt())
        wizard->runModal(450, 120);
    wizard->Destroy();
    fitted = false;
    theLapTable().rebuild();
}

void eTrackWindow::editTrack()
{
    if (!theTrackModel().hasPoints()) {
        thePrompt().messageBox("Please use reference track wizard first!", productTitle, wxOK | wxICON_WARNING,
                               nullptr);
        return;
    }
    eTrackEditorDlg* dialog = new eTrackEditorDlg(GetParent());
    thePrompt().showModal(*dialog, "Track editor");
    // showModal returns only when the editor has closed, so the table is rebuilt from the final
    // model, edited or restored.
    theLapTable().rebuild();
    dialog->Destroy();
}

void eTrackWindow::hideTrack()
{
    // The toolbar has already flipped the check state when this runs, so only the view has to be
    // adapted.
    if (!toolbar->GetToolEnabled(trackHideToolId))
        return;
    updateViewSize();
    viewState.onHide(reference, headerHeight());
}

void eTrackWindow::centreOnTrack()
{
    updateViewSize();
    viewState.centreOnTrack(nullptr, headerHeight());
    // The fit comes last and, when there are track points, decides the view. Without points it
    // returns at once, and the result of centreOnTrack remains.
    fitToTrack();
}
