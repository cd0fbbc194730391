// The memory report's rows from the shipped definition: the pools after their kinds, the
// page buffer only with pages, the user tables as they stand even past the reserve.
#include "full/memoryreports/memory_report_rows.h"
#include "model/projectitems/adapter_manager.h"
#include "model/projectitems/custom_adapter.h"
#include "support/shipped_definition.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

const eMemoryReportRow* rowNamed(const std::vector<eMemoryReportRow>& rows, const wxString& name)
{
    for (const eMemoryReportRow& r : rows)
        if (r.cells[0] == name)
            return &r;
    return nullptr;
}

class MemoryReportRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        wasMuted = isTraceMuted();
        ASSERT_TRUE(loadShippedDefinitionFrom(eTestEnv::binDir() + "/Xml/KestrelDesk/"));
    }
    // The loader turns the trace off: the tests after find it as it was.
    void TearDown() override
    {
        g_memoryMap.resetDefinitions(0);
        // The shipped pictures stay in the textures area, which a reset keeps.
        std::memset(g_memoryMap.working().bytes + imageLayout::texturesOffset, 0, imageLayout::texturesSize);
        setTraceMuted(wasMuted);
    }
    bool wasMuted = false;
};

TEST_F(MemoryReportRows, SectionsPoolsAndBuffers)
{
    std::vector<eMemoryReportRow> rows = memoryReportRows(false);
    ASSERT_GT(rows.size(), 6u);
    EXPECT_EQ(rows[0].cells[0], "ELEMENTS:");
    EXPECT_TRUE(rows[0].bold);
    for (const eMemoryReportRow& r : rows) {
        EXPECT_EQ(r.cells[3], "") << r.cells[0];
        EXPECT_EQ(r.cells[4], "") << r.cells[0];
    }
    const eMemoryReportRow* pages = rowNamed(rows, "Page buffer");
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->cells[1].Right(2), " B");

    // Without the page kind there is no page buffer; the other rows stay.
    eCustomAdapter* pageAdapter = g_adapterManager.adapters[pageKind];
    ASSERT_NE(pageAdapter, nullptr);
    pageAdapter->present = false;
    rows = memoryReportRows(false);
    pageAdapter->present = true;
    EXPECT_EQ(rowNamed(rows, "Page buffer"), nullptr);
    EXPECT_NE(rowNamed(rows, "Name buffer"), nullptr);

    // User tables used beyond the reserve are shown as they are.
    const uint32_t reserve = g_memoryMap.userTablesSize;
    g_memoryMap.userTablesSize = 10;
    rows = memoryReportRows(true);
    g_memoryMap.userTablesSize = reserve;
    const eMemoryReportRow* tables = rowNamed(rows, "User tables");
    ASSERT_NE(tables, nullptr);
    const long long usedByProject = int64_t(g_memoryMap.working().tablesSize()) - g_memoryMap.defaultTablesSize;
    EXPECT_EQ(tables->cells[1], wxString::Format("%lld B", usedByProject));
    EXPECT_EQ(tables->cells[2], "10 B");
    const eMemoryReportRow* ops = rowNamed(rows, wxString::FromUTF8("\u00B9Operations"));
    ASSERT_NE(ops, nullptr);
    EXPECT_NE(ops->cells[3], "");
}

} // namespace
