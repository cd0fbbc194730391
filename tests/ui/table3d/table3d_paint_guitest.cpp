// What the table grid draws: into a memory DC its texts copied from stamps are the very pixels
// the toolkit draws for them (black and white, over fills, lines and flags, cold and warm,
// after a font change); on screen the window shows the toolkit's texts; the cell outlines are
// the line colour all round, corners included.
#include "support/test_env.h"
#include "table_fixture.h"
#include "ui/table3d/table3d.h"
#include "ui/table3d/text_stamps.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/menu.h>

#include <string>

namespace {

// The pane the grid sits in, always the active one (emphasised selections draw white text).
struct eActiveOwner : eTable3DOwner {
    int32_t subtableIndex() const override { return 0; }
    bool isActivePane() const override { return true; }
    void toggleFollowCursor() override {}
    void toggleAutomodify() override {}
    bool isTableLocked() const override { return false; }
    bool fillContextMenu(wxMenu&) override { return false; }
};

class TableGridPaint : public TableFixture {
protected:
    void SetUp() override
    {
        // Texts wider than some cells, negative ones, and a spread of fill colours.
        build(varTypeS16, {0, 100, 200, 300, 400, 500, 600, 700, 800, 900}, {0, 100, 200, 300, 400, 500, 600},
              10, 1);
        std::vector<std::vector<float>> top;
        for (int j = 0; j < 7; j++) {
            top.emplace_back();
            for (int i = 0; i < 10; i++)
                top.back().push_back(float((i * 379 + j * 1013) % 2400 - 1200) / 10.0f);
        }
        fill(top);
        frame = new wxFrame(nullptr, wxID_ANY, "Grid", wxDefaultPosition, wxSize(460, 300));
        grid = new eTable3D(frame, wxDefaultPosition, wxSize(440, 260), &model);
        grid->setOwner(&owner);
        grid->SetClientSize(440, 260);
        tableTextStamps().enabled = true;
    }
    void TearDown() override
    {
        model.setCellFlags(nullptr, nullptr);
        tableTextStamps().enabled = true;
        frame->Destroy();
        TableFixture::TearDown();
    }
    wxImage drawn(bool stamps)
    {
        tableTextStamps().enabled = stamps;
        wxBitmap bitmap(440, 260, 24);
        {
            wxMemoryDC dc(bitmap);
            grid->draw(dc);
        }
        tableTextStamps().enabled = true;
        return bitmap.ConvertToImage();
    }
    static size_t differences(const wxImage& a, const wxImage& b)
    {
        size_t n = 0;
        const size_t bytes = size_t(a.GetWidth()) * size_t(a.GetHeight()) * 3;
        for (size_t i = 0; i < bytes; i += 3)
            n += a.GetData()[i] != b.GetData()[i] || a.GetData()[i + 1] != b.GetData()[i + 1] ||
                 a.GetData()[i + 2] != b.GetData()[i + 2];
        return n;
    }
    // Pixels unlike the cell's own fill inside its rectangle: its text.
    size_t textPixels(const wxImage& image, int32_t x, int32_t y) const
    {
        const wxRect r = grid->getCellRect(x, y);
        const unsigned char* fill = image.GetData() + (size_t(r.y) * size_t(image.GetWidth()) + size_t(r.x)) * 3;
        size_t n = 0;
        for (int py = r.y; py < r.GetBottom(); py++)
            for (int px = r.x; px < r.GetRight(); px++) {
                const unsigned char* p = image.GetData() + (size_t(py) * size_t(image.GetWidth()) + size_t(px)) * 3;
                n += p[0] != fill[0] || p[1] != fill[1] || p[2] != fill[2];
            }
        return n;
    }

    eActiveOwner owner;
    std::vector<int> flagsA, flagsB;
    wxFrame* frame = nullptr;
    eTable3D* grid = nullptr;
};

TEST_F(TableGridPaint, stampedTextsAreTheToolkitsOwnPixels)
{
    struct eCase {
        const char* name;
        int32_t fontPoints;  // 0: sized to the cells
        bool selectBlock;    // white texts in an emphasised block
        bool flags;          // flagged cells draw corner marks and hatches under their texts
    };
    const eCase cases[] = {
        {"plain", 0, false, false},
        {"selected block", 0, true, false},
        {"flags", 0, true, true},
        {"larger fixed font", 12, true, false},
        {"smaller fixed font", 7, false, true},
    };
    for (const eCase& c : cases) {
        SCOPED_TRACE(c.name);
        grid->setFixedFontSize(c.fontPoints);
        if (c.selectBlock)
            grid->commands.selection.set(2, 1, 6, 4);
        else
            grid->commands.selection.set(0, 0, 0, 0);
        flagsA.assign(size_t(model.getColumnCount() * model.getRowCount()), 0);
        flagsB = flagsA;
        if (c.flags) {
            flagsA[3] = flagsA[25] = 1;
            flagsB[4] = flagsB[33] = 1;
        }
        model.setCellFlags(flagsA.data(), flagsB.data());
        const wxImage toolkit = drawn(false);
        const wxImage cold = drawn(true);
        const wxImage warm = drawn(true);
        EXPECT_GT(tableTextStamps().size(), 70u);
        EXPECT_EQ(differences(cold, toolkit), 0u);
        EXPECT_EQ(differences(warm, toolkit), 0u);
        // And the texts are there: every cell has ink of its own.
        for (int32_t x = 0; x < model.getColumnCount(); x++)
            for (int32_t y = 0; y < model.getRowCount(); y++)
                EXPECT_GT(textPixels(warm, x, y), 10u) << x << ", " << y;
    }
}

// The window's own paint: its DC lays text out with the screen's metrics, a baseline a pixel
// off a memory DC's, so what reaches the screen stays the toolkit's own texts.
TEST_F(TableGridPaint, aPaintedWindowShowsTheToolkitsTexts)
{
    grid->commands.selection.set(1, 1, 4, 3);
    frame->Show();
    eTestEnv::pumpEvents(100);
    const wxSize size = grid->GetClientSize();
    ASSERT_GT(size.x, 200);
    ASSERT_GT(size.y, 150);
    const auto capture = [&](bool stamps) {
        tableTextStamps().enabled = stamps;
        grid->Refresh();
        grid->Update();
        eTestEnv::pumpEvents(100);
        wxBitmap bitmap(size.x, size.y, 24);
        {
            wxMemoryDC dc(bitmap);
            wxClientDC source(grid);
            dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
        }
        tableTextStamps().enabled = true;
        return bitmap.ConvertToImage();
    };
    const wxImage toolkit = capture(false);
    const wxImage stamped = capture(true);
    EXPECT_EQ(differences(stamped, toolkit), 0u);
    // The capture holds the grid: a cell's text is ink on its fill.
    EXPECT_GT(textPixels(stamped, 5, 5), 10u);
}

TEST_F(TableGridPaint, outlinesAreTheLineColourCornersIncluded)
{
    grid->commands.selection.set(0, 0, 0, 0);
    const wxImage image = drawn(true);
    // The top left corner of every cell away from the selection's outline (cell 0, 0).
    size_t checked = 0;
    for (int32_t x = 2; x < model.getColumnCount(); x++)
        for (int32_t y = 2; y < model.getRowCount(); y++) {
            const wxRect r = grid->getCellRect(x, y);
            const int cx = r.x - 1, cy = r.y - 1;
            const wxColour corner(image.GetRed(cx, cy), image.GetGreen(cx, cy), image.GetBlue(cx, cy));
            const wxColour edge(image.GetRed(cx + 3, cy), image.GetGreen(cx + 3, cy), image.GetBlue(cx + 3, cy));
            EXPECT_EQ(corner, wxColour(128, 128, 128)) << x << ", " << y;
            EXPECT_EQ(edge, wxColour(128, 128, 128)) << x << ", " << y;
            checked++;
        }
    EXPECT_EQ(checked, 8u * 5u);
}

} // namespace
