#pragma once
// Where tests find things, and small helpers for GUI tests.
#include <wx/string.h>

#include <functional>
#include <string>

class wxWindow;

namespace eTestEnv {

// The temporary folder the test main made (HOME, XDG_CONFIG_HOME and KESTREL_DOCUMENTS_DIR point into it).
std::string tempRoot();
// A fresh, empty folder below tempRoot().
std::string freshFolder(const std::string& name);
// The source tree, the build folder and the folder with the executable and the shipped files.
std::string sourceDir();
std::string buildDir();
std::string binDir();
// Adapter discovery of every test looks at an empty sysfs tree (the test main points
// KORALINK_SYSFS_ROOT there at each test start): a test that points it elsewhere comes back here.
std::string emptySysfs();
void useEmptySysfs();
// Debian's Python (with crcmod and canmatrix).
std::string python();
// Runs a shell command; returns its exit status and fills output with stdout and stderr.
int run(const std::string& command, std::string* output = nullptr);

std::string readFile(const std::string& path);
// A text file the program wrote in text mode (CR LF line ends), with plain line feeds.
std::string readTextFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
// Runs body in a child process whose files cannot grow past limit bytes (a write beyond it
// fails; the signal it raises is ignored): an interrupted write. The child's exit status is
// body's result; -1 when the child did not end by itself.
int runWithFileSizeLimit(size_t limit, const std::function<int()>& body);
// The names in a folder, sorted, one a line ("a\nb\n").
std::string folderListing(const std::string& folder);

// GUI tests: handle pending events for a while, and save a screenshot under
// <build>/screenshots/<name>.png for review.
void pumpEvents(int milliseconds = 50);
bool saveScreenshot(wxWindow* window, const std::string& name);
// Gives a shown top-level window the input focus, as a click of the user would, and waits
// (up to two seconds) until the toolkit reports it active. False when it never became active.
bool activateWindow(wxWindow* window);

} // namespace eTestEnv
