#include "support/test_env.h"

#include <wx/toplevel.h>

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/image.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <dlfcn.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::string envOr(const char* name, const std::string& fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : fallback;
}
} // namespace

namespace eTestEnv {

std::string tempRoot() { return envOr("KESTREL_TEST_ROOT", "/tmp"); }

std::string freshFolder(const std::string& name)
{
    std::filesystem::path p = std::filesystem::path(tempRoot()) / name;
    std::filesystem::remove_all(p);
    std::filesystem::create_directories(p);
    return p.string();
}

std::string sourceDir() { return envOr("KESTREL_SOURCE_DIR", KESTREL_SOURCE_DIR_DEFAULT); }
std::string buildDir() { return envOr("KESTREL_BUILD_DIR", KESTREL_BUILD_DIR_DEFAULT); }
std::string emptySysfs() { return tempRoot() + "/sysfs-empty"; }

void useEmptySysfs() { setenv("KORALINK_SYSFS_ROOT", emptySysfs().c_str(), 1); }

std::string binDir() { return envOr("KESTREL_BIN_DIR", buildDir() + "/bin"); }
std::string python() { return envOr("KESTREL_PYTHON", "/usr/bin/python3"); }

int run(const std::string& command, std::string* output)
{
    std::string cmd = command + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    std::string out;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int status = pclose(p);
    if (output)
        *output = out;
    if (status == -1)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string readTextFile(const std::string& path)
{
    std::string text = readFile(path);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i];
    }
    return out;
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

int runWithFileSizeLimit(size_t limit, const std::function<int()>& body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit files = {rlim_t(limit), rlim_t(limit)};
        setrlimit(RLIMIT_FSIZE, &files);
        _exit(body() & 255);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::string folderListing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& name : names)
        out += name + "\n";
    return out;
}

void pumpEvents(int milliseconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        if (wxAppConsole* app = wxAppConsole::GetInstance()) {
            app->ProcessPendingEvents();
            if (wxEventLoopBase* loop = wxEventLoopBase::GetActive()) {
                while (loop->Pending())
                    loop->Dispatch();
            }
            wxYield();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    } while (std::chrono::steady_clock::now() < until);
}

bool activateWindow(wxWindow* window)
{
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    if (!top)
        return false;
    top->Show();
    top->Raise();
    pumpEvents(20);
    // The toolkit's own calls, found in the process (its development headers are not installed).
    using eGetWindow = void* (*)(void*);
    using eFocus = void (*)(void*, uint32_t);
    auto getWindow = reinterpret_cast<eGetWindow>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    auto focus = reinterpret_cast<eFocus>(dlsym(RTLD_DEFAULT, "gdk_window_focus"));
    if (!getWindow || !focus)
        return false;
    for (int i = 0; i < 100 && !top->IsActive(); ++i) {
        // Without a window manager GDK sets the X input focus itself.
        if (void* gdkWindow = getWindow(top->GetHandle()))
            focus(gdkWindow, 0);
        pumpEvents(20);
    }
    return top->IsActive();
}

bool saveScreenshot(wxWindow* window, const std::string& name)
{
    if (!window)
        return false;
    window->Update();
    pumpEvents(100);
    wxSize size = window->GetSize();
    if (size.x <= 0 || size.y <= 0)
        return false;
    wxWindowDC source(window);
    wxBitmap bitmap(size);
    wxMemoryDC dc(bitmap);
    dc.Blit(0, 0, size.x, size.y, &source, 0, 0);
    dc.SelectObject(wxNullBitmap);
    std::filesystem::path dir = std::filesystem::path(buildDir()) / "screenshots";
    std::filesystem::create_directories(dir);
    return bitmap.ConvertToImage().SaveFile((dir / (name + ".png")).string(), wxBITMAP_TYPE_PNG);
}

} // namespace eTestEnv
