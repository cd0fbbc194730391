#pragma once
// Records the toolkit's log messages (level and text) while the object lives.
#include <wx/log.h>

#include <string>
#include <utility>
#include <vector>

class eLogCapture : public wxLog {
public:
    eLogCapture() : previous(wxLog::SetActiveTarget(this)) {}
    ~eLogCapture() override { wxLog::SetActiveTarget(previous); }

    std::vector<std::pair<wxLogLevel, std::string>> records;

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        records.emplace_back(level, message.utf8_string());
    }

private:
    wxLog* previous;
};
