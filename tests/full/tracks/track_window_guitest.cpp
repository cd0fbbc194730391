// The "Track Preview" pane over the synthetic GPS log: the trace drawn into a memory context
// and read back at places computed here (its colours by GPS status, the start at the first
// good fix, breaks at 0/0 samples), the reference view with its selection and length, the
// hint texts, the toolbar's dialogs and messages, the track editor with its rows, menu states,
// veto and Cancel; laid out at DPI 1.0 and 1.5 and saved as screenshots.
#include "model/laptiming/lap_table.h"
#include "model/laptiming/track_model.h"
#include "full/logpanes/graph_log_window.h"
#include "full/tracks/track_editor_dialog.h"
#include "full/tracks/track_window.h"
#include "full/tracks/track_wizard.h"
#include "ui/propertygrid/property_descriptor.h"
#include "ui/propertygrid/property_grid.h"
#include "ui/logview/graph_container.h"
#include "foundation/configuration.h"
#include "foundation/dialog_sizing.h"
#include "foundation/icon_registry.h"
#include "model/memorymap/entry_structure.h"
#include "model/memorymap/memory_map.h"
#include "support/core/synthetic_gps_log.h"
#include "support/structure_field.h"
#include "support/scripted_prompt.h"
#include "support/test_env.h"
#include "support/ui/lap_windows_fixture.h"
#include "support/ui/layout_check.h"
#include "support/ui/screen_dpi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace {

using namespace eSyntheticGps;

// Spherical Mercator as EPSG:3857 states it, in metres, from 1e-7 degree units.
void mercator(int32_t lon, int32_t lat, double& x, double& y)
{
    const double pi = 3.14159265358979323846;
    x = lon / 1e7 * 20037508.34 / 180;
    y = std::log(std::tan((lat / 1e7 + 90) * pi / 360)) / (pi / 180) * 20037508.34 / 180;
}

class TrackWindowTest : public eLapWindowsTest {
protected:
    void SetUp() override
    {
        eLapWindowsTest::SetUp();
        frame->SetSize(1000, 720);
    }
    eTrackWindow* makePane() { return addPane<eTrackWindow>(); }
    // One lap round the oval, nothing before or after it.
    static eOptions oneLap()
    {
        eOptions o;
        o.lapSpeeds = {30.0};
        o.leadIn = 0;
        o.runOut = 0.05;
        return o;
    }
    // The laps of the samples as the lap counter cuts them, 20 ticks per step.
    static void cutLaps(const std::vector<eSample>& samples, int32_t start)
    {
        theLogStore.laps.clear();
        size_t first = 0;
        for (size_t i = 1; i <= samples.size(); ++i) {
            if (i < samples.size() && samples[i].lap == samples[first].lap)
                continue;
            eLogLap lap;
            lap.startTick = start + int32_t(first) * 20;
            lap.endTick = start + int32_t(i) * 20;
            lap.lapNumber = uint8_t(samples[first].lap);
            theLogStore.laps.push_back(lap);
            first = i;
        }
    }
    // A log of laps at these speeds in the store, cut into laps by its lap counter.
    static std::vector<eSample> lapsAtSpeeds(std::vector<double> speeds, int32_t& start)
    {
        eOptions o;
        o.lapSpeeds = std::move(speeds);
        std::vector<eSample> samples = makeSamples(o);
        start = appendToStore(theLogStore, samples, o);
        cutLaps(samples, start);
        return samples;
    }
    static wxImage paint(eTrackWindow* pane)
    {
        const wxSize size = pane->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            pane->render(dc);
        }
        return bitmap.ConvertToImage();
    }
    // Whether the colour is within one pixel of (x, y).
    static bool near(const wxImage& image, int x, int y, const wxColour& c)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight())
                    continue;
                if (image.GetRed(px, py) == c.Red() && image.GetGreen(px, py) == c.Green() &&
                    image.GetBlue(px, py) == c.Blue())
                    return true;
            }
        return false;
    }
    static int count(const wxImage& image, const wxColour& c, wxRect area = wxRect())
    {
        if (area.IsEmpty())
            area = wxRect(0, 0, image.GetWidth(), image.GetHeight());
        int n = 0;
        for (int y = area.y; y <= area.GetBottom() && y < image.GetHeight(); ++y)
            for (int x = area.x; x <= area.GetRight() && x < image.GetWidth(); ++x)
                if (image.GetRed(x, y) == c.Red() && image.GetGreen(x, y) == c.Green() && image.GetBlue(x, y) == c.Blue())
                    ++n;
        return n;
    }
    // The pixel of each step as the log-trace view places it: the box of the steps drawn
    // (every 5th, non-zero, from the first status of 3 or more), zoom 0.95, no pan.
    struct eTraceMap {
        double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
        int w = 0, h = 0;
        void pixel(const eSample& s, int& x, int& y) const
        {
            double mx = 0, my = 0;
            mercator(s.longitude, s.latitude, mx, my);
            const double scale = w * 0.95 / (maxX - minX);
            x = int((mx - (minX + maxX) / 2) * scale + w / 2);
            y = int(h - ((my - (minY + maxY) / 2) * scale + h / 2));
        }
    };
    static eTraceMap traceMap(const std::vector<eSample>& samples, const wxSize& size, bool statusKnown)
    {
        eTraceMap m;
        m.w = size.x;
        m.h = size.y;
        bool seen = false;
        for (size_t i = 0; i < samples.size(); i += 5) {
            const eSample& s = samples[i];
            if (s.latitude == 0 && s.longitude == 0)
                continue;
            if (!seen && statusKnown && s.status < 3)
                continue;
            seen = true;
            double x = 0, y = 0;
            mercator(s.longitude, s.latitude, x, y);
            m.minX = std::min(m.minX, x);
            m.maxX = std::max(m.maxX, x);
            m.minY = std::min(m.minY, y);
            m.maxY = std::max(m.maxY, y);
        }
        return m;
    }
};

const wxColour grey(64, 64, 64);

// The width of a text in the hints' font (12 pt bold).
int hintWidth(const char* text)
{
    wxBitmap b(10, 10);
    wxMemoryDC measure(b);
    measure.SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
    return measure.GetTextExtent(text).x;
}

TEST_F(TrackWindowTest, TraceStartsAtAGoodFixAndTakesTheStatusColours)
{
    eOptions o = oneLap();
    std::vector<eSample> samples = makeSamples(o);
    ASSERT_GT(samples.size(), 1000u);
    for (size_t i = 0; i < samples.size(); ++i) {
        int status = 7;
        if (i < 100)
            status = 1;
        else if (i < 300)
            status = 3;
        else if (i < 400)
            status = 0;
        else if (i < 500)
            status = 1;
        else if (i < 600)
            status = 2;
        else if (i < 700)
            status = 4;
        samples[i].status = status;
    }
    // A gap on the second straight.
    for (size_t i = 750; i <= 765; ++i)
        samples[i].latitude = samples[i].longitude = 0;
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    EXPECT_EQ(pane->getTitle(), "Track Preview");
    const wxImage image = paint(pane);
    ASSERT_TRUE(pane->hasTraceData());
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), true);
    struct eProbe {
        size_t step;
        wxColour colour;
    } probes[] = {{200, wxColour(255, 240, 0)}, {350, wxColour(255, 255, 255)}, {450, wxColour(255, 0, 0)},
                  {550, wxColour(255, 123, 0)}, {650, wxColour(195, 255, 0)},   {900, wxColour(16, 128, 16)}};
    for (const eProbe& p : probes) {
        int x = 0, y = 0;
        m.pixel(samples[p.step], x, y);
        EXPECT_TRUE(near(image, x, y, p.colour)) << "step " << p.step << " at " << x << "," << y;
    }
    // Before the first good fix: nothing drawn, only the background.
    int x = 0, y = 0;
    m.pixel(samples[50], x, y);
    EXPECT_EQ(count(image, grey, wxRect(x - 1, y - 1, 3, 3)), 9) << x << "," << y;
    // The gap: no line between the steps on either side of it.
    int ax = 0, ay = 0, bx = 0, by = 0;
    m.pixel(samples[745], ax, ay);
    m.pixel(samples[770], bx, by);
    EXPECT_GT(std::abs(ax - bx), 20);
    EXPECT_EQ(count(image, grey, wxRect((ax + bx) / 2 - 1, (ay + by) / 2 - 1, 3, 3)), 9);
    EXPECT_TRUE(near(image, ax, ay, wxColour(16, 128, 16)));
    eTestEnv::saveScreenshot(pane, "track_window_trace");
}

TEST_F(TrackWindowTest, AGrowingLogAddsItsStepsToThePictureKeptAsAWholePaintDrawsThem)
{
    eOptions o;
    o.lapSpeeds = {30.0, 31.0, 30.5, 31.5};
    std::vector<eSample> samples = makeSamples(o);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i].status = 3 + int(i / 700) % 5;  // the pen changes along the way
    for (size_t i = samples.size() - 500; i < samples.size(); ++i)
        samples[i].status = 1;  // red, at the very end only
    const size_t third = samples.size() / 3;
    appendToStore(theLogStore, std::vector<eSample>(samples.begin(), samples.begin() + long(third)), o);
    eTrackWindow* pane = makePane();
    paint(pane);
    const eViewBox box = pane->traceBox();
    // Two more pieces, each painted as it arrives, within the box of the laps already driven.
    for (size_t piece = 1; piece < 3; ++piece) {
        const size_t end = piece == 2 ? samples.size() : 2 * third;
        appendToStore(theLogStore, std::vector<eSample>(samples.begin() + long(piece * third), samples.begin() + long(end)),
                      o);
        paint(pane);
    }
    const wxImage grown = paint(pane);
    ASSERT_EQ(pane->traceBox().min.x, box.min.x);
    ASSERT_EQ(pane->traceBox().max.y, box.max.y);
    // The same view drawn whole: another zoom and back.
    const double zoom = pane->view().zoom;
    pane->view().zoom = zoom * 1.5;
    paint(pane);
    pane->view().zoom = zoom;
    const wxImage whole = paint(pane);
    ASSERT_EQ(grown.GetWidth(), whole.GetWidth());
    ASSERT_EQ(grown.GetHeight(), whole.GetHeight());
    size_t differing = 0;
    for (int y = 0; y < whole.GetHeight(); ++y)
        for (int x = 0; x < whole.GetWidth(); ++x)
            differing += grown.GetRed(x, y) != whole.GetRed(x, y) || grown.GetGreen(x, y) != whole.GetGreen(x, y) ||
                         grown.GetBlue(x, y) != whole.GetBlue(x, y);
    EXPECT_EQ(differing, 0u);
    // The last piece is there: the red of its final steps.
    EXPECT_GT(count(whole, wxColour(255, 0, 0)), 20);
    pane->Refresh();
    pane->Update();
    eTestEnv::pumpEvents(50);
    eTestEnv::saveScreenshot(pane, "track_window_grown_trace");
}

TEST_F(TrackWindowTest, TraceWithoutStatusIsGreen)
{
    eOptions o = oneLap();
    o.withStatus = false;
    const std::vector<eSample> samples = makeSamples(o);
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    const wxImage image = paint(pane);
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), false);
    for (size_t step : {0u, 300u, 600u, 1000u}) {
        int x = 0, y = 0;
        m.pixel(samples[step], x, y);
        EXPECT_TRUE(near(image, x, y, wxColour(16, 128, 16))) << step;
    }
    EXPECT_EQ(count(image, wxColour(195, 255, 0)), 0);
}

TEST_F(TrackWindowTest, PolarSamplesAreLeftOutAndAPointGivesAFiniteView)
{
    eOptions o = oneLap();
    std::vector<eSample> samples = makeSamples(o);
    // One good position repeated, and samples past the Mercator limit.
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i].latitude = i % 10 == 5 ? 895000000 : 500800000;
        samples[i].longitude = 144200000;
    }
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    const wxImage image = paint(pane);
    ASSERT_TRUE(pane->hasTraceData());
    EXPECT_TRUE(std::isfinite(pane->traceBox().max.y));
    EXPECT_LT(pane->traceBox().max.y - pane->traceBox().min.y, 1.0);
    // Only the background (the point itself is a line of no length).
    EXPECT_GT(count(image, grey), image.GetWidth() * image.GetHeight() * 99 / 100);
}

TEST_F(TrackWindowTest, HintTexts)
{
    // Complete laps but no reference track: the wizard hint.
    eOptions o;
    o.lapSpeeds = {30.0, 31.0, 30.5};
    const std::vector<eSample> samples = makeSamples(o);
    const int32_t start = appendToStore(theLogStore, samples, o);
    theLapTable().addLogSegment(start, false);
    eTrackWindow* pane = makePane();
    wxImage image = paint(pane);
    const int white = count(image, *wxWHITE, wxRect(10, 60, 900, 24));
    EXPECT_GT(white, 50);
    // The wizard hint is the longer text: white reaches further right than the editor hint's width.
    const int shortWidth = hintWidth("Please use Start Editor to generate laps");
    EXPECT_GT(count(image, *wxWHITE, wxRect(10 + shortWidth + 10, 60, 400, 24)), 0);
    eTestEnv::saveScreenshot(pane, "track_window_wizard_hint");
}

TEST_F(TrackWindowTest, StartEditorHintWithoutCompleteLaps)
{
    eOptions o = oneLap();
    const std::vector<eSample> samples = makeSamples(o);
    const int32_t start = appendToStore(theLogStore, samples, o);
    theLapTable().addLogSegment(start, false);
    ASSERT_EQ(theTrackModel().getLapChannelLapCount(), 0);
    ASSERT_NE(theLapTable().getLogEndTime(), 0u);
    eTrackWindow* pane = makePane();
    const wxImage image = paint(pane);
    const int width = hintWidth("Please use Start Editor to generate laps");
    EXPECT_GT(count(image, *wxWHITE, wxRect(10, 60, width, 24)), 50);
    EXPECT_EQ(count(image, *wxWHITE, wxRect(10 + width + 10, 60, 400, 24)), 0);
}

class TrackReferenceTest : public TrackWindowTest {
protected:
    eTrackWindow* withTrack()
    {
        eOptions o;
        o.lapSpeeds = {30.0, 31.0, 30.5};
        const std::vector<eSample> samples = makeSamples(o);
        const int32_t start = appendToStore(theLogStore, samples, o);
        theLapTable().addLogSegment(start, false);
        eTrackWindow* pane = makePane();
        EXPECT_TRUE(pane->buildReferenceTrack(2, 0.3f, 80.0f));
        EXPECT_EQ(theTrackModel().sectionCount(), 4);
        return pane;
    }
};

TEST_F(TrackReferenceTest, TheFittedTrackLiesBelowTheToolBar)
{
    eTrackWindow* pane = withTrack();
    // Wide, tall and flat panes: "Center on track" fits the track again.
    for (const wxSize size : {wxSize(1000, 720), wxSize(500, 900), wxSize(1200, 330)}) {
        SCOPED_TRACE(size.x);
        frame->SetSize(size);
        eTestEnv::pumpEvents(50);
        pane->centreOnTrack();
        paint(pane);
        const wxRect bar = pane->getToolBar()->GetRect();
        ASSERT_GT(bar.height, 10);
        int top = pane->GetClientSize().y, bottom = 0;
        for (const eTrackPoint& p : theTrackModel().points) {
            int x = 0, y = 0;
            pane->view().toPixel(pane->referenceBox(),
                                 pane->localFrame().toLocal(int32_t(p.latitude), int32_t(p.longitude)), x, y);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_GT(top, bar.GetBottom()) << "under the tool bar";
        EXPECT_LE(bottom, pane->GetClientSize().y);
    }
    EXPECT_TRUE(eTestEnv::saveScreenshot(pane, "track_window_fitted_below_tool_bar"));
}

TEST_F(TrackReferenceTest, SelectionLengthAndPlainTrack)
{
    eTrackWindow* pane = withTrack();
    eTrackModel& track = theTrackModel();
    const wxColour selected(255, 32, 32);
    wxImage image = paint(pane);
    EXPECT_TRUE(pane->isFitted());
    EXPECT_EQ(count(image, selected), 0);  // nothing selected after a build
    EXPECT_GT(count(image, *wxWHITE, wxRect(10, 60, 200, 24)), 30);  // "Track length: ... m"
    pane->Refresh();
    pane->Update();
    eTestEnv::pumpEvents(50);
    eTestEnv::saveScreenshot(pane, "track_window_reference");

    track.selectedSection = 1;
    image = paint(pane);
    EXPECT_GT(count(image, selected), 200);
    // A selection of -1 is none.
    track.selectedSection = -1;
    track.selectedSector = -1;
    image = paint(pane);
    EXPECT_EQ(count(image, selected), 0);

    // Without sections the whole track is light grey.
    track.selectedSection = 0;
    track.sections.clear();
    track.sectorEnds.clear();
    image = paint(pane);
    EXPECT_GT(count(image, wxColour(240, 240, 240)), 500);
    EXPECT_EQ(count(image, selected), 0);
}

TEST_F(TrackReferenceTest, FinishArrowNeedsSixPoints)
{
    eTrackWindow* pane = withTrack();
    eTrackModel& track = theTrackModel();
    const wxImage full = paint(pane);
    // The arrow sits at the last point; with five points it is gone and the ticks with four.
    track.points.resize(5);
    track.sections.clear();
    track.sectorEnds.clear();
    pane->centreOnTrack();
    const wxImage five = paint(pane);
    EXPECT_TRUE(five.IsOk());
    track.points.resize(1);
    pane->centreOnTrack();
    const wxImage one = paint(pane);
    EXPECT_TRUE(one.IsOk());
    EXPECT_TRUE(std::isfinite(pane->view().zoom));
    EXPECT_GT(pane->view().zoom, 0);
}

TEST_F(TrackWindowTest, ToolbarDialogsAndMessages)
{
    eTrackWindow* pane = makePane();
    wxToolBar* bar = pane->getToolBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetName(), "toolbar");
    const int ids[] = {25125, 25126, 25123, 25124, 25127, 25129};
    const char* labels[] = {"Open reference track", "Save reference track", "Reference track wizard",
                            "Edit reference track", "Hide reference track", "Center on track"};
    for (int i = 0; i < 6; ++i) {
        ASSERT_NE(bar->FindById(ids[i]), nullptr) << ids[i];
        EXPECT_EQ(bar->FindById(ids[i])->GetLabel(), labels[i]);
    }
    EXPECT_EQ(bar->GetToolShortHelp(25123), "Create reference track");
    EXPECT_TRUE(bar->FindById(25127)->CanBeToggled());
    paint(pane);
    EXPECT_FALSE(bar->GetToolEnabled(25127));  // no track

    eScriptedPrompt& prompt = testPrompt();
    prompt.clear();
    prompt.pushText("");  // cancelled
    pane->openTrack();
    ASSERT_EQ(prompt.count(), 1u);
    ePromptRecord r = prompt.last();
    EXPECT_EQ(r.kind, "file");
    EXPECT_EQ(r.message, "Open reference track") << "as the tool that opens it, not as a data log";
    EXPECT_EQ(r.caption, "Reference track file (*.zdxreftrack)|*.zdxreftrack");
    EXPECT_TRUE(r.choices[0].EndsWith("KestrelDesk/TRACKS/")) << r.choices[0];
    EXPECT_EQ(r.choices[1], "");
    EXPECT_TRUE(r.style & wxFD_OPEN);

    // Saving makes the tracks folder, whatever the family.
    wxFileName::Rmdir(eTrackWindow::tracksFolder(), wxPATH_RMDIR_RECURSIVE);
    ASSERT_FALSE(wxFileName::DirExists(eTrackWindow::tracksFolder()));
    prompt.pushText("");
    pane->saveTrack();
    EXPECT_TRUE(wxFileName::DirExists(eTrackWindow::tracksFolder()));
    r = prompt.last();
    EXPECT_EQ(r.choices[0], eTrackWindow::tracksFolder());
    EXPECT_EQ(r.message, "Save reference track");
    EXPECT_EQ(r.choices[1], "nonameTrack");
    EXPECT_EQ(r.caption, "Reference track file (*.zdxreftrack)|*.zdxreftrack");
    EXPECT_TRUE(r.style & wxFD_OVERWRITE_PROMPT);

    pane->runTrackWizard();
    r = prompt.last();
    EXPECT_EQ(r.kind, "message");
    EXPECT_EQ(r.message, "At least one full lap with GPS data is needed to generate reference track.");
    EXPECT_EQ(r.caption, "Zentravol Kestrel Desk");
    EXPECT_TRUE(r.style & wxICON_WARNING);

    pane->editTrack();
    r = prompt.last();
    EXPECT_EQ(r.message, "Please use reference track wizard first!");
    EXPECT_EQ(r.caption, "Zentravol Kestrel Desk");

    // "Center on track" without a track: zoom 1, the caption's offset.
    pane->view().zoom = 3;
    pane->view().panX = 40;
    pane->centreOnTrack();
    EXPECT_EQ(pane->view().zoom, 1);
    EXPECT_EQ(pane->view().panX, 0);
    EXPECT_EQ(pane->view().panY, -(captionHeight() + bar->GetSize().y));
}

TEST_F(TrackWindowTest, StoredNameIsLookedUpInTheTracksFolderOnly)
{
    theConfiguration.referenceTrackName = "../../outside.zdxreftrack";
    EXPECT_EQ(eTrackWindow::storedTrackPath(), eTrackWindow::tracksFolder() + "outside.zdxreftrack");
    theConfiguration.referenceTrackName = "";
    EXPECT_EQ(eTrackWindow::storedTrackPath(), "");
}

TEST_F(TrackReferenceTest, LaidOutAtBothScales)
{
    for (double dpi : {1.0, 1.5}) {
        useScreenDpi(unsigned(96 * dpi));
        updateCaptionHeight();
        frame->DestroyChildren();
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        eTrackWindow* pane = withTrack();
        EXPECT_LAYOUT_OK(pane);
        eTestEnv::saveScreenshot(frame, "track_window_dpi_" + std::to_string(int(dpi * 10)));
        theLogStore.clear();
        theLogStore.tickCount = 0;
        theLapTable().clearSegments();
    }
    clearDisplayOverride();
    initDpiScale();
    updateCaptionHeight();
}

// ---- the track editor --------------------------------------------------------------------------

class TrackEditorTest : public TrackReferenceTest {};

TEST_F(TrackEditorTest, RowsHeadersMenuVetoAndCancel)
{
    withTrack();
    eTrackModel& track = theTrackModel();
    track.divideIntoSectors(2);
    ASSERT_EQ(track.sectorCount(), 2);
    const std::vector<uint8_t> before = track.serialize();

    auto* dialog = new eTrackEditorDlg(frame);
    dialog->Show();
    eTestEnv::pumpEvents(50);
    wxListCtrl* list = dialog->getList();
    ASSERT_EQ(list->GetItemCount(), 6);  // 4 sections, 2 headers
    EXPECT_EQ(list->GetItemText(0, 0), "S1");
    EXPECT_EQ(list->GetItemText(0, 1), "Sector 1");
    EXPECT_EQ(list->GetItemText(1, 1), "Straight 1");
    EXPECT_EQ(list->GetItemText(2, 1), "Turn 1");
    const wxColour c = track.getSectorColour(0);
    EXPECT_EQ(list->GetItemBackgroundColour(0),
              wxColour((c.Red() + 255) / 2, (c.Green() + 255) / 2, (c.Blue() + 255) / 2));
    EXPECT_TRUE(list->GetItemFont(0).GetUnderlined());
    EXPECT_EQ(list->GetItemText(1, 2), wxString::Format("%.2f", track.sections[0].length));
    EXPECT_EQ(track.selectedSection, 0);

    const auto header = dialog->menuStateForRow(0);
    EXPECT_FALSE(header.removeSegment || header.splitSegment || header.splitSector || header.removeSector ||
                 header.moveEnd || header.moveStart);
    const auto section = dialog->menuStateForRow(1);
    EXPECT_TRUE(section.removeSegment);
    EXPECT_TRUE(section.removeSector);

    // A header row selects its sector and clears the section.
    dialog->selectRow(0);
    EXPECT_EQ(track.selectedSector, 0);
    EXPECT_EQ(track.selectedSection, track.sectionCount());
    EXPECT_FALSE(dialog->getGrid()->IsEnabled());
    dialog->selectRow(1);
    EXPECT_EQ(track.selectedSection, 0);

    // 15 m is refused.
    wxPGProperty* length = dialog->getGrid()->GetProperty("Length");
    ASSERT_NE(length, nullptr);
    wxPropertyGridEvent changing(wxEVT_PG_CHANGING, dialog->getGrid()->GetId());
    changing.SetPropertyGrid(dialog->getGrid());
    changing.SetProperty(length);
    changing.SetCanVeto(true);
    changing.SetPropertyValue(wxVariant(15.0));
    dialog->getGrid()->GetEventHandler()->ProcessEvent(changing);
    EXPECT_TRUE(changing.WasVetoed());

    // A type change renumbers the names below it.
    wxPGProperty* type = dialog->getGrid()->GetProperty("Type");
    ASSERT_NE(type, nullptr);
    dialog->getGrid()->ChangePropertyValue(type, wxVariant(1L));
    EXPECT_EQ(track.sections[0].kind, eSectionKind::turnRight);
    EXPECT_EQ(list->GetItemText(1, 1), "Turn 1");
    EXPECT_EQ(list->GetItemText(2, 1), "Turn 2");
    eTestEnv::saveScreenshot(dialog, "track_editor");
    EXPECT_LAYOUT_OK(dialog);

    // Splits and removals, then Cancel: the model as it was.
    dialog->selectRow(2);
    dialog->runCommand(trackSplitSegmentId);
    EXPECT_EQ(track.sectionCount(), 5);
    dialog->selectRow(2);
    dialog->runCommand(trackRemoveSectorId);
    dialog->selectRow(1);
    dialog->runCommand(wxID_REMOVE);
    wxCommandEvent cancel(wxEVT_BUTTON, trackEditorCancelId);
    wxButton* cancelButton = wxDynamicCast(dialog->FindWindow(trackEditorCancelId), wxButton);
    ASSERT_NE(cancelButton, nullptr);
    cancel.SetEventObject(cancelButton);
    cancelButton->GetEventHandler()->ProcessEvent(cancel);
    EXPECT_EQ(track.serialize(), before);
    dialog->Destroy();
}

TEST_F(TrackEditorTest, SingleSectionAndSingleSector)
{
    withTrack();
    eTrackModel& track = theTrackModel();
    track.sections.resize(1);
    track.sectorEnds.assign(1, 0);
    auto* dialog = new eTrackEditorDlg(frame);
    ASSERT_EQ(dialog->getList()->GetItemCount(), 2);
    const auto state = dialog->menuStateForRow(1);
    EXPECT_FALSE(state.removeSegment);
    EXPECT_FALSE(state.removeSector);
    EXPECT_TRUE(state.splitSegment);
    dialog->Destroy();
}

// Every header and row text whole in its column, with the longer names of a track of ten
// straights and sectors, at both DPI factors.
TEST_F(TrackEditorTest, ColumnsHoldTheirHeadersAndTextsWholeAtBothDpiFactors)
{
    withTrack();
    eTrackModel& track = theTrackModel();
    for (int k = 0; k < 6; ++k)
        track.splitSection(0);
    for (eTrackSection& section : track.sections)
        section.kind = eSectionKind::straight;
    track.sections[0].length = 12345.67;
    track.divideIntoSectors(2);
    ASSERT_EQ(track.sectionCount(), 10);
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        auto* dialog = new eTrackEditorDlg(frame);
        dialog->Show();
        eTestEnv::pumpEvents(50);
        wxListCtrl* list = dialog->getList();
        ASSERT_EQ(list->GetItemCount(), 12);
        EXPECT_EQ(list->GetItemText(11, 1), "Straight 10");
        int columns = 0;
        for (int column = 0; column < list->GetColumnCount(); ++column) {
            wxListItem header;
            header.SetMask(wxLIST_MASK_TEXT);
            list->GetColumn(column, header);
            const int width = list->GetColumnWidth(column);
            EXPECT_GT(width, list->GetTextExtent(header.GetText()).x) << header.GetText();
            for (long row = 0; row < list->GetItemCount(); ++row) {
                const wxString text = list->GetItemText(row, column);
                wxFont font = list->GetItemFont(row);
                int w = 0, h = 0;
                list->GetTextExtent(text, &w, &h, nullptr, nullptr, font.IsOk() ? &font : nullptr);
                EXPECT_GT(width, w) << text;
            }
            columns += width;
        }
        EXPECT_LE(columns, list->GetClientSize().x);
        EXPECT_LAYOUT_OK(dialog);
        eTestEnv::saveScreenshot(dialog, "track_editor_dpi_" + std::to_string(int(dpi * 10)));
        dialog->Destroy();
        eTestEnv::pumpEvents(20);
    }
    clearDisplayOverride();
    initDpiScale();
}

} // namespace

// ---- the reference track wizard ----------------------------------------------------------------

namespace {

class TrackWizardTest : public TrackWindowTest {
protected:
    // A log whose lap counter runs from 3 to 7: three complete laps.
    eTrackWindow* withLaps()
    {
        eOptions o;
        o.lapSpeeds = {30.0, 31.0, 30.5};
        o.firstCounter = 3;
        const std::vector<eSample> samples = makeSamples(o);
        const int32_t start = appendToStore(theLogStore, samples, o);
        theLapTable().addLogSegment(start, false);
        return makePane();
    }
};

TEST_F(TrackWizardTest, LapRangeRebuildCancelAndOk)
{
    eTrackWindow* pane = withLaps();
    eTrackModel& track = theTrackModel();
    ASSERT_EQ(track.getLapChannelMinimum(), 3);
    ASSERT_EQ(track.getLapChannelLapCount(), 3);
    track.referenceLap = 9;
    eScriptedPrompt& prompt = testPrompt();
    std::vector<uint8_t> afterChange;
    prompt.pushModal([&](wxDialog& d) {
        auto* wizard = dynamic_cast<eRefTrackWizard*>(&d);
        EXPECT_NE(wizard, nullptr);
        if (!wizard)
            return int(wxID_CANCEL);
        EXPECT_EQ(wizard->GetTitle(), "Reference track wizard");
        EXPECT_EQ(wizard->lap, 4);
        EXPECT_EQ(wizard->lapRow()->intMinimum, 4);
        EXPECT_EQ(wizard->lapRow()->intMaximum, 6);
        EXPECT_TRUE(track.hasPoints());  // the first build
        wizard->Show();
        eTestEnv::pumpEvents(100);
        eTestEnv::saveScreenshot(wizard, "track_wizard");
        EXPECT_LAYOUT_OK(wizard);
        // A changed minimum straight rebuilds at once: the build clears the selection.
        track.selectedSection = 1;
        wizard->grid->ChangePropertyValue(wizard->straightRow()->property, wxVariant(150.0));
        EXPECT_FLOAT_EQ(wizard->minimumStraight, 150.0f);
        EXPECT_EQ(track.selectedSection, track.sectionCount());
        afterChange = track.serialize();
        return int(wxID_CANCEL);
    });
    pane->runTrackWizard();
    EXPECT_EQ(prompt.pending(), 0u);
    EXPECT_EQ(track.serialize(), afterChange);
    EXPECT_EQ(track.referenceLap, 4);
    EXPECT_FLOAT_EQ(track.minStraightLength, 80.0f);
    EXPECT_FLOAT_EQ(track.cornerLateralG, 0.3f);

    // OK: built once more with the values shown, which are then kept.
    std::vector<uint8_t> beforeOk;
    prompt.pushModal([&](wxDialog& d) {
        auto* wizard = dynamic_cast<eRefTrackWizard*>(&d);
        EXPECT_NE(wizard, nullptr);
        if (!wizard)
            return int(wxID_CANCEL);
        wizard->lap = 5;
        wizard->grid->ChangePropertyValue(wizard->lateralRow()->property, wxVariant(0.4));
        beforeOk = track.serialize();
        track.selectedSection = 2;
        wxCommandEvent ok(wxEVT_BUTTON, wizard->okButton->GetId());
        ok.SetEventObject(wizard->okButton);
        wizard->okButton->GetEventHandler()->ProcessEvent(ok);
        EXPECT_EQ(track.selectedSection, track.sectionCount());
        return 0;
    });
    pane->runTrackWizard();
    EXPECT_EQ(track.serialize(), beforeOk);
    EXPECT_EQ(track.referenceLap, 5);
    EXPECT_FLOAT_EQ(track.cornerLateralG, 0.4f);
    EXPECT_FLOAT_EQ(track.minStraightLength, 80.0f);
}

TEST_F(TrackWizardTest, LabelsWholeAtBothDpiFactors)
{
    eTrackWindow* pane = withLaps();
    for (const double dpi : {1.0, 1.5}) {
        SCOPED_TRACE(dpi);
        useScreenDpi(unsigned(96 * dpi));
        bool shown = false;
        testPrompt().pushModal([&](wxDialog& d) {
            auto* wizard = dynamic_cast<eRefTrackWizard*>(&d);
            EXPECT_NE(wizard, nullptr);
            if (!wizard)
                return int(wxID_CANCEL);
            shown = true;
            wizard->Show();
            eTestEnv::pumpEvents(100);
            const int splitter = wizard->grid->GetSplitterPosition();
            for (const ePropertyDescriptor* row : {wizard->lapRow(), wizard->lateralRow(), wizard->straightRow()}) {
                // The label after the grid's indent, and room for the value beside it.
                EXPECT_GT(splitter, wizard->grid->GetTextExtent(row->label).x + 10) << row->label;
            }
            EXPECT_GE(wizard->grid->GetClientSize().x - splitter, wizard->grid->GetTextExtent("0.05").x * 2);
            EXPECT_LAYOUT_OK(wizard);
            eTestEnv::saveScreenshot(wizard, "track_wizard_dpi_" + std::to_string(int(dpi * 10)));
            return int(wxID_CANCEL);
        });
        pane->runTrackWizard();
        EXPECT_TRUE(shown);
    }
    clearDisplayOverride();
    initDpiScale();
}

} // namespace

namespace {

TEST_F(TrackWindowTest, LapComparisonDrawsOnlyTheTwoLapsInRedAndBlue)
{
    int32_t start = 0;
    lapsAtSpeeds({30.0, 31.0, 30.5}, start);
    ASSERT_GE(theLogStore.laps.size(), 3u);
    theLogStore.comparing = 1;
    theLogStore.lapA = 1;
    theLogStore.lapB = 2;
    eTrackWindow* pane = makePane();
    wxImage image = paint(pane);
    // Lap B runs over lap A: blue, and no status colours.
    EXPECT_GT(count(image, wxColour(0, 0, 255)), 500);
    EXPECT_EQ(count(image, wxColour(195, 255, 0)), 0);
    // Lap B past the laps: only lap A, red.
    theLogStore.lapB = 99;
    image = paint(pane);
    theLogStore.endLapComparison();
    EXPECT_GT(count(image, wxColour(255, 0, 0)), 500);
    EXPECT_EQ(count(image, wxColour(0, 0, 255)), 0);
    // No status colours: the synthetic log's status 4 would be (195, 255, 0).
    EXPECT_EQ(count(image, wxColour(195, 255, 0)), 0);
    EXPECT_EQ(count(image, wxColour(16, 128, 16)), 0);
}

} // namespace

namespace {

TEST_F(TrackWindowTest, BuiltInCircuitNearTheTraceIsCircled)
{
    // The oval's start at Estoril's listed position (38.7510410, -9.3919260; 20 m wide).
    eOptions o = oneLap();
    o.oval.originLatitude = 38.7510410;
    o.oval.originLongitude = -9.3919260;
    const std::vector<eSample> samples = makeSamples(o);
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    const wxImage image = paint(pane);
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), true);
    // The width circle's west and north points, 10 m from the centre on a 6371 km sphere.
    const double pi = 3.14159265358979323846;
    const double phi = 38.7510410 * pi / 180;
    eSample west;
    west.latitude = 387510410;
    west.longitude = int32_t((-9.3919260 * pi / 180 - 10 / (6371000 * std::cos(phi))) * 180 / pi * 1e7);
    eSample north;
    north.latitude = int32_t((phi + 10 / 6371000.0) * 180 / pi * 1e7);
    north.longitude = -93919260;
    for (const eSample* s : {&west, &north}) {
        int x = 0, y = 0;
        m.pixel(*s, x, y);
        EXPECT_TRUE(near(image, x, y, *wxWHITE)) << x << "," << y;
    }
    // Circuits without a position are not drawn: none of the 178 rows is at 0, 0 on screen.
    EXPECT_EQ(std::string(builtInCircuits[10].name), "Estoril");
    EXPECT_EQ(builtInCircuits[10].width, 20);
    EXPECT_EQ(builtInCircuits[42].radiusCode, 1);
    EXPECT_EQ(builtInCircuits[169].radiusCode, 10);
    EXPECT_EQ(builtInCircuits[169].width, 13);
    EXPECT_EQ(std::string(builtInCircuits[177].name), "Homestead Raceway");
    EXPECT_EQ(std::string(builtInCircuits[42].name), "N\xfc" "rb. Nordschleife");
    eTestEnv::saveScreenshot(pane, "track_window_circuit");
}

} // namespace

namespace {

TEST_F(TrackWindowTest, EnabledUserTrackOfTheConfigurationIsCircled)
{
    // A definition with two user tracks ("zdx", "userTracks0".."userTracks1").
    eMemoryMap& m = g_memoryMap;
    m.resetDefinitions(84);
    eEntryStructure userTrack;
    userTrack.name = "eUserTrack";
    userTrack.fields.add(structureField("enable", varTypeU8, 0));
    userTrack.fields.add(structureField("latitude", varTypeS32, 0));
    userTrack.fields.add(structureField("longitude", varTypeS32, 0));
    userTrack.fields.add(structureField("trackWidth", varTypeU8, 12));
    userTrack.fields.add(structureField("trackRadius", varTypeU8, 20));
    m.structures.add(userTrack);
    eMemoryMapScope scope;
    scope.name = "zdx";
    scope.first = m.variables.getCount();
    for (int i = 0; i < 2; ++i) {
        eMemoryMapVarEntry v;
        v.id = wxString::Format("userTracks%i", i);
        v.setType(varTypeStructure);
        v.structure = 0;
        v.typeName = "eUserTrack";
        v.base = m.working().bytes;
        v.arrayCount = i == 0 ? 2 : 0;
        m.addVariable(v);
    }
    scope.end = m.variables.getCount();
    m.scopes.add(scope);
    m.layoutVariables();
    m.buildDefaultImage(false);
    // The second one enabled, 30 m wide, at the oval's start; the first disabled.
    const eOptions o = oneLap();
    const int32_t at = m.variables[scope.first + 1].offset;
    eEntryStructure& s = m.structures[0];
    s.findField("enable")->setRaw(1, at);
    s.findField("latitude")->setRaw(500800000, at);
    s.findField("longitude")->setRaw(144200000, at);
    s.findField("trackWidth")->setRaw(30, at);
    s.findField("trackRadius")->setRaw(1, at);

    const std::vector<eSample> samples = makeSamples(o);
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    const wxImage image = paint(pane);
    const eTraceMap map = traceMap(samples, pane->GetClientSize(), true);
    const double pi = 3.14159265358979323846;
    eSample west;
    west.latitude = 500800000;
    west.longitude =
        int32_t((14.42 * pi / 180 - 15 / (6371000 * std::cos(50.08 * pi / 180))) * 180 / pi * 1e7);
    int x = 0, y = 0;
    map.pixel(west, x, y);
    EXPECT_TRUE(near(image, x, y, *wxWHITE)) << x << "," << y;
    eTestEnv::saveScreenshot(pane, "track_window_user_track");

    // Disabled: no circle there.
    s.findField("enable")->setRaw(0, at);
    const wxImage off = paint(pane);
    EXPECT_FALSE(near(off, x, y, *wxWHITE));
    frame->GetSizer()->Clear(true);
    m.resetDefinitions(84);
}

} // namespace

namespace {

TEST_F(TrackReferenceTest, SectorTicksBandsAndDebugPoints)
{
    eTrackWindow* pane = withTrack();
    eTrackModel& track = theTrackModel();
    const int32_t n = int32_t(track.points.size());
    ASSERT_GT(n, 100);
    track.selectedSection = track.sectionCount();
    // Two sectors: the first one's end has a tick in its colour.
    track.sectorEnds = {1, 3};
    track.selectedSector = track.sectorCount();
    const wxColour first = track.getSectorColour(0), second = track.getSectorColour(1);
    ASSERT_NE(first, second);
    wxImage image = paint(pane);
    EXPECT_GT(count(image, first), 10);
    EXPECT_EQ(count(image, second), 0);  // the last sector has no tick
    // One sector: no tick at all.
    track.sectorEnds = {3};
    image = paint(pane);
    EXPECT_EQ(count(image, first), 0);

    // The last sector selected: its coloured rim while it is long ...
    track.sectorEnds = {2, 3};
    track.selectedSector = 1;
    image = paint(pane);
    EXPECT_GT(count(image, second), 50);
    // ... and only the dark band when it holds 3 to 22 points.
    track.sections[3].start = n - 10;
    track.sections[2].end = n - 10;
    image = paint(pane);
    EXPECT_EQ(count(image, second), 0);

    // Debug points only with a marker, and there is none without the graph log.
    track.debugPoints.push_back({gpsToCartesian(int32_t(track.points[0].latitude), int32_t(track.points[0].longitude)),
                                 wxColour(1, 2, 3)});
    image = paint(pane);
    EXPECT_EQ(count(image, wxColour(1, 2, 3)), 0);
}

} // namespace

namespace {

// The graph log whose cursor the markers follow, and a lap window that counts the lap
// table's rebuilds it is told of.
class TrackCursorTest : public TrackReferenceTest {
protected:
    void TearDown() override
    {
        if (graph)
            graph->Destroy();
        theLogStore.endLapComparison();
        theLogStore.xAxis = savedXAxis;
        TrackReferenceTest::TearDown();
    }
    // The graph log's cursor once the mouse moved to x in its plot.
    double cursorAt(int x)
    {
        if (!graph) {
            graph = new eGraphLogWindow(frame);
            // 64 ticks a pixel from the log's start: the whole log within the plot.
            graph->setZoom(1.0 / 64);
            graph->setScrollPosition(0);
        }
        eGraphContainer* c = graph->getGraphContainer();
        wxMouseEvent move(wxEVT_MOTION);
        move.SetPosition(wxPoint(x, 20));
        move.SetEventObject(c);
        c->GetEventHandler()->ProcessEvent(move);
        return c->getCursorTick();
    }
    // Pixels of the colour in the 15 x 15 square around (x, y).
    static int blob(const wxImage& image, int x, int y, const wxColour& c)
    {
        return count(image, c, wxRect(x - 7, y - 7, 15, 15));
    }
    eGraphLogWindow* graph = nullptr;
    uint8_t savedXAxis = theLogStore.xAxis;
};

class eRebuildCounter : public wxWindow, public eILapTableView {
public:
    explicit eRebuildCounter(wxWindow* parent) : wxWindow(parent, sectionTimesWindowId, wxPoint(0, 0), wxSize(1, 1)) {}
    void onLapTableRebuilt() override { ++rebuilds; }
    int lapTableViewId() const override { return GetId(); }
    int rebuilds = 0;
};

TEST_F(TrackCursorTest, TheMarkerSitsAtTheGraphLogsCursor)
{
    eOptions o = oneLap();
    const std::vector<eSample> samples = makeSamples(o);
    ASSERT_EQ(appendToStore(theLogStore, samples, o), 0);
    eTrackWindow* pane = makePane();
    const wxColour marker(227, 43, 156);
    EXPECT_EQ(count(paint(pane), marker), 0) << "no graph log, no marker";
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), true);
    for (int x : {40, 90}) {
        SCOPED_TRACE(x);
        const double tick = cursorAt(x);
        const size_t step = size_t(int64_t(tick) / 20);
        ASSERT_LT(step, samples.size()) << tick;
        const wxImage image = paint(pane);
        int px = 0, py = 0;
        m.pixel(samples[step], px, py);
        EXPECT_GE(blob(image, px, py, marker), 35) << "step " << step << " at " << px << "," << py;
        EXPECT_LE(count(image, marker), 100) << "one marker";
    }
}

TEST_F(TrackCursorTest, ComparedLapsGetMarkersAtTheSameOffsetClampedToEachLap)
{
    int32_t start = 0;
    const std::vector<eSample> samples = lapsAtSpeeds({30.0, 22.0, 40.0}, start);
    ASSERT_GE(theLogStore.laps.size(), 4u);
    const eLogLap slow = theLogStore.laps[2], fast = theLogStore.laps[3];
    const int64_t slowLength = slow.endTick - slow.startTick, fastLength = fast.endTick - fast.startTick;
    ASSERT_GT(slowLength, fastLength + 2000);
    theLogStore.comparing = 1;
    theLogStore.xAxis = 0;
    eTrackWindow* pane = makePane();
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), true);
    const wxColour red(255, 0, 0), blue(0, 0, 255);
    auto pixelOfTick = [&](int64_t tick, int& x, int& y) { m.pixel(samples[size_t((tick - start) / 20)], x, y); };
    // The plot position of the first cursor beyond the offset.
    auto cursorBeyond = [&](int64_t offset) {
        for (int x = 0; x < 2000; ++x)
            if (cursorAt(x) > double(offset))
                return cursorAt(x);
        return -1.0;
    };
    struct eCase {
        const char* what;
        uint8_t lapA, lapB;
        int64_t beyond;  // the cursor's offset into lap A, at least
        // Where the markers belong, from the cursor c.
        std::function<int64_t(double)> tickA, tickB;
    };
    const eCase cases[] = {
        {"lap B shorter: its marker stays at its last step", 2, 3, fastLength + 400,
         [&](double c) { return slow.startTick + int64_t(c); }, [&](double) { return int64_t(fast.endTick - 1); }},
        {"past lap A: lap A's marker at its last step, lap B's at the same offset", 3, 2, fastLength + 400,
         [&](double) { return int64_t(fast.endTick - 1); },
         [&](double) { return slow.startTick + (fast.endTick - 1 - fast.startTick); }},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.what);
        theLogStore.lapA = c.lapA;
        theLogStore.lapB = c.lapB;
        const double cursor = cursorBeyond(c.beyond);
        ASSERT_GT(cursor, double(c.beyond));
        ASSERT_LT(cursor, double(slowLength - 400));
        const wxImage image = paint(pane);
        int ax = 0, ay = 0, bx = 0, by = 0;
        pixelOfTick(c.tickA(cursor), ax, ay);
        pixelOfTick(c.tickB(cursor), bx, by);
        ASSERT_GT(std::hypot(ax - bx, ay - by), 30) << "apart";
        EXPECT_GE(blob(image, ax, ay, red), 35) << ax << "," << ay;
        EXPECT_GE(blob(image, bx, by, blue), 35) << bx << "," << by;
    }
    // Unclamped, the first case's marker B would lie in the next lap, which is not drawn.
    theLogStore.lapA = 2;
    theLogStore.lapB = 3;
    const double cursor = cursorBeyond(fastLength + 400);
    const int64_t unclamped = fast.startTick + int64_t(cursor);
    ASSERT_LT(size_t((unclamped - start) / 20), samples.size());
    int ux = 0, uy = 0;
    pixelOfTick(unclamped, ux, uy);
    EXPECT_LT(blob(paint(pane), ux, uy, blue), 20) << ux << "," << uy;
}

TEST_F(TrackCursorTest, FinishArrowLiesAcrossTheTrackAtItsLastPoint)
{
    // The arrow's picture replaced by an opaque magenta square while the pane is built, so that
    // every pixel of the drawn arrow can be told from the track and its labels.
    eIconEntry* icon = const_cast<eIconEntry*>(theIconRegistry.find("arrowAndFlag"));
    ASSERT_NE(icon, nullptr);
    const wxBitmap shipped = *icon->bitmap;
    wxImage square(16, 16);
    square.SetRGB(wxRect(0, 0, 16, 16), 200, 0, 200);
    square.InitAlpha();
    *icon->bitmap = wxBitmap(square);
    eTrackWindow* pane = withTrack();
    *icon->bitmap = shipped;
    eTrackModel& track = theTrackModel();
    const wxImage image = paint(pane);
    const size_t n = track.points.size();
    ASSERT_GT(n, 5u);
    auto pixelOf = [&](size_t i, int& x, int& y) {
        const eTrackPoint& p = track.points[i];
        pane->view().toPixel(pane->referenceBox(),
                             pane->localFrame().toLocal(int32_t(p.latitude), int32_t(p.longitude)), x, y);
    };
    int ax = 0, ay = 0, bx = 0, by = 0;
    pixelOf(n - 1, ax, ay);
    pixelOf(n - 3, bx, by);
    // Scaled to 3t x 9t with t = zoom x 8 (whole pixels).
    const double t = int(pane->view().zoom * 0.5 * 16);
    ASSERT_GE(t, 2);
    double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
    int area = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x) {
            // Rotating with interpolation rounds the square's colour by a step or two.
            if (std::abs(image.GetRed(x, y) - 200) > 2 || image.GetGreen(x, y) > 2 ||
                std::abs(image.GetBlue(x, y) - 200) > 2)
                continue;
            ++area;
            sx += x;
            sy += y;
            sxx += double(x) * x;
            syy += double(y) * y;
            sxy += double(x) * y;
        }
    EXPECT_GT(area, int(0.7 * 27 * t * t)) << "t " << t;
    EXPECT_LT(area, int(1.1 * 27 * t * t));
    ASSERT_GT(area, 0);
    const double mx = sx / area, my = sy / area;
    EXPECT_LT(std::hypot(mx - ax, my - ay), 1.5 * t) << "centred on the last point " << ax << "," << ay;
    // Its long side lies across the track, perpendicular to the direction from point n - 3,
    // three times as long as the short one.
    const double cxx = sxx / area - mx * mx, cyy = syy / area - my * my, cxy = sxy / area - mx * my;
    const double axis = 0.5 * std::atan2(2 * cxy, cxx - cyy);
    const double along = std::atan2(double(ay - by), double(ax - bx));
    const double pi = 3.14159265358979323846;
    double between = std::fmod(std::abs(axis - along), pi);
    between = std::min(between, pi - between);
    EXPECT_NEAR(between, pi / 2, 0.3) << "axis " << axis << ", track " << along;
    const double spread = std::sqrt(std::pow(cxx - cyy, 2) + 4 * cxy * cxy);
    EXPECT_NEAR(std::sqrt((cxx + cyy + spread) / (cxx + cyy - spread)), 3.0, 0.6);
}

TEST_F(TrackCursorTest, DragAndWheelOfTheRealMouseMoveAndZoomTheTrace)
{
    eOptions o = oneLap();
    const std::vector<eSample> samples = makeSamples(o);
    appendToStore(theLogStore, samples, o);
    eTrackWindow* pane = makePane();
    frame->Raise();
    eTestEnv::pumpEvents(100);
    const wxImage before = paint(pane);
    const double zoom = pane->view().zoom;
    ASSERT_EQ(pane->view().panX, 0);
    const wxPoint origin = pane->ClientToScreen(wxPoint(0, 0));
    const wxPoint from(pane->GetClientSize().x / 2, pane->GetClientSize().y / 2);
    const wxPoint by(60, -40);
    wxUIActionSimulator mouse;
    for (int button : {wxMOUSE_BTN_RIGHT, wxMOUSE_BTN_MIDDLE}) {
        SCOPED_TRACE(button);
        const double panX = pane->view().panX, panY = pane->view().panY;
        mouse.MouseMove(origin + from);
        eTestEnv::pumpEvents(30);
        mouse.MouseDown(button);
        eTestEnv::pumpEvents(30);
        for (int k = 1; k <= 4; ++k) {
            mouse.MouseMove(origin + from + wxPoint(by.x * k / 4, by.y * k / 4));
            eTestEnv::pumpEvents(30);
        }
        mouse.MouseUp(button);
        eTestEnv::pumpEvents(30);
        // The trace follows the mouse from the first motion with the button held (the press
        // itself is no motion): right is +x, up is +y in the view.
        EXPECT_EQ(pane->view().panX - panX, by.x - by.x / 4);
        EXPECT_EQ(pane->view().panY - panY, -(by.y - by.y / 4));
    }
    // Moved without a button: nothing.
    const double panX = pane->view().panX;
    mouse.MouseMove(origin + from + wxPoint(-100, 0));
    eTestEnv::pumpEvents(30);
    EXPECT_EQ(pane->view().panX, panX);
    // The dragged picture: a trace pixel moved by twice the drag.
    const wxImage dragged = paint(pane);
    const eTraceMap m = traceMap(samples, pane->GetClientSize(), true);
    int sx = 0, sy = 0;
    m.pixel(samples[900], sx, sy);
    const wxColour trace(before.GetRed(sx, sy), before.GetGreen(sx, sy), before.GetBlue(sx, sy));
    ASSERT_NE(trace, grey);
    EXPECT_TRUE(near(dragged, sx + 2 * (by.x - by.x / 4), sy + 2 * (by.y - by.y / 4), trace));

    // The wheel forward (button 4) over a point: zoom 0.2 more, the point stays under the mouse.
    pane->view().panX = pane->view().panY = 0;
    paint(pane);
    const wxPoint at(sx, sy);
    eTestEnv::run("xdotool mousemove " + std::to_string(origin.x + at.x) + " " + std::to_string(origin.y + at.y) +
                  " click 4");
    eTestEnv::pumpEvents(100);
    EXPECT_NEAR(pane->view().zoom, zoom + 0.2, 1e-9);
    const wxImage zoomed = paint(pane);
    EXPECT_TRUE(near(zoomed, at.x, at.y, trace)) << "the point under the mouse stays";
    eTestEnv::run("xdotool click 5");
    eTestEnv::pumpEvents(100);
    EXPECT_NEAR(pane->view().zoom, zoom, 1e-9);
}

TEST_F(TrackCursorTest, OpenWizardAndEditorEndWithALapTableRebuild)
{
    eTrackWindow* pane = withTrack();
    auto* lapWindow = new eRebuildCounter(frame);
    eScriptedPrompt& prompt = testPrompt();
    prompt.clear();
    const std::string folder = eTestEnv::freshFolder("track-rebuilds");
    const std::string path = folder + "/oval.zdxreftrack";
    prompt.pushText(wxString::FromUTF8(path.c_str()));
    pane->saveTrack();
    EXPECT_EQ(lapWindow->rebuilds, 0) << "saving changes no split";
    ASSERT_TRUE(wxFileName::FileExists(wxString::FromUTF8(path.c_str())));

    // Open: the laps measured again against the track just read.
    theTrackModel() = eTrackModel();
    theLapTable().rebuild();
    lapWindow->rebuilds = 0;
    prompt.pushText(wxString::FromUTF8(path.c_str()));
    pane->openTrack();
    EXPECT_EQ(lapWindow->rebuilds, 1);
    EXPECT_TRUE(theTrackModel().hasPoints());
    ASSERT_GT(theLapTable().getLapCount(), 0u);
    EXPECT_NE(theLapTable().getSplitTime(0, 0), unknownSplit);
    prompt.pushText("");
    pane->openTrack();
    EXPECT_EQ(lapWindow->rebuilds, 1) << "cancelled: no rebuild";

    // A track whose header holds a length of NaN: refused with a message, the track shown stays.
    std::string bytes(72, '\0');
    const uint32_t head[4] = {0xAABB1234u, 2, 0, 0};
    std::memcpy(bytes.data(), head, sizeof head);
    const double nan = std::nan("");
    std::memcpy(bytes.data() + 64, &nan, 8);
    const std::string broken = folder + "/nan.zdxreftrack";
    eTestEnv::writeFile(folder + "/nan", bytes);
    ASSERT_EQ(eTestEnv::run("gzip -n -c '" + folder + "/nan' > '" + broken + "'"), 0);
    const std::vector<uint8_t> before = theTrackModel().serialize();
    prompt.pushText(wxString::FromUTF8(broken.c_str()));
    prompt.pushButton(wxOK);
    pane->openTrack();
    EXPECT_EQ(prompt.last().message, "The reference track file 'nan.zdxreftrack' is damaged or not a reference track.");
    EXPECT_EQ(theTrackModel().serialize(), before);
    EXPECT_EQ(lapWindow->rebuilds, 1);

    // The wizard, cancelled, and the editor, closed: each ends with one.
    prompt.pushModal([](wxDialog&) { return int(wxID_CANCEL); });
    pane->runTrackWizard();
    EXPECT_EQ(lapWindow->rebuilds, 2);
    prompt.pushModal([](wxDialog&) { return int(wxID_OK); });
    pane->editTrack();
    EXPECT_EQ(lapWindow->rebuilds, 3);
    // Hide and centre only move the view.
    pane->hideTrack();
    pane->centreOnTrack();
    EXPECT_EQ(lapWindow->rebuilds, 3);
    EXPECT_EQ(prompt.pending(), 0u);
}

} // namespace
