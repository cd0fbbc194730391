/*
 * Fills a property grid with seven rows, each pointing at a member of the dialog, and runs the
 * dialog modally, so rows and members must both outlast the grid's use of them.
 */
#include "full/mdi/conditional_log_window.h"

#include "ui/propertygrid/property_descriptor.h"
#include "ui/ui_services.h"

eConditionalLogWindow::eConditionalLogWindow(wxWindow* parent, const wxString& title)
    : ePropertyWindow(parent, title, 0)
{
    // The descriptors must exist before the init calls below use them.
    for (auto& row : rows)
        row = std::make_unique<ePropertyDescriptor>();
    rows[0]->initBool("Enable conditional loging", &loggingEnabled);
    rows[1]->initInt("Minimum RPM", &minRpm, 0, 15000, 10, false);
    rows[2]->initInt("Maximum RPM", &maxRpm, 0, 15000, 10, false);
    rows[3]->initInt("Minimum TPS()", &minTps, 0, 100, 1, false);
    rows[4]->initInt("Maximum TPS()", &maxTps, 0, 100, 1, false);
    rows[5]->initInt("Minimum MAP(kPa)", &minMap, 0, 600, 1, false);
    rows[6]->initInt("Maximum MAP(kPa)", &maxMap, 0, 600, 1, false);
    for (auto& row : rows)
        addProperty(row.get(), *wxWHITE);
}

eConditionalLogWindow::~eConditionalLogWindow()
{
    // The grid goes before the rows it points at.
    clearProperties();
}

void eConditionalLogWindow::onOk(wxCommandEvent&) { uiEndModal(*this, 1); }

int showConditionalLog(wxWindow* parent)
{
    // The window is a local, so the edited values are gone on return.
    eConditionalLogWindow window(parent, "Conditional log");
    return window.runModal(450, -1);
}
