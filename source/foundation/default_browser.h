#pragma once
// The default browser: pages the program wrote are opened as "file://" addresses. Tests
// install a launcher that records instead of starting a browser.
#include <wx/string.h>

#include <functional>

// Starts the default browser on the address (busy cursor while it starts). False, with a trace
// line, when no browser could be started.
bool openInDefaultBrowser(const wxString& address);
// The same for a file: its "file://" address.
bool openFileInDefaultBrowser(const wxString& path);
wxString fileAddress(const wxString& path);

// Replaces the launch; an empty function restores the real browser.
using eBrowserLauncher = std::function<bool(const wxString& address)>;
void installBrowserLauncher(eBrowserLauncher launcher);
