#pragma once
// Tools > Memory report: how much of the device's configuration memory the project uses,
// read once when the dialog is built.
#include "full/memoryreports/memory_report_dialog_base.h"

class eMemoryReportDialog : public eMemoryReportDialogBase {
public:
    // showSizes adds the element size and free bytes columns (key programming builds).
    explicit eMemoryReportDialog(wxWindow* parent, bool showSizes = false);

    bool showSizes = false;

private:
    void createColumns();
    void fillReport();
    void fitToRows();
};

void openMemoryReport(wxWindow* parent);
