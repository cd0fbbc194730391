/*
 * Start-up reads the arguments twice without keeping state between the passes: firstPass folds the
 * switches into flags, while secondPass turns files and the lap comparison into a list in
 * command-line order, repeats included. An argument that a pass does not recognize is skipped
 * silently.
 */
#include "app/command_line.h"

#include "core/log/log_file_header.h"

namespace {
const char* const projectExtension = ".kvq";
const char* const logExtension = logFileExtension;
const char* const scopeExtension = ".kvqscp";
} // namespace

eFirstPass eCommandLine::firstPass(const wxArrayString& args)
{
    eFirstPass pass;
    for (size_t i = 1; i < args.size(); ++i) {
        wxString lower = args[i].Lower();
        if (lower == "-dev") {
            pass.developerMode = true;
        } else if (lower == "-t") {
            pass.tableSelfTest = true;
        } else if (lower == "-traceevents") {
            pass.traceEvents = true;
        } else if (lower == "-canloopback") {
            pass.canLoopBack = true;
        } else if (lower == "-telemetry") {
            pass.telemetry = true;
        } else if (lower == "-unittests") {
            pass.unitTests = true;
        } else if (lower == "-c") {
            pass.runSelfTest = true;
            // A project named after this switch therefore leaves projectOnCommandLine false.
            break;
        } else if (lower.EndsWith(projectExtension)) {
            pass.projectOnCommandLine = true;
        }
    }
    return pass;
}

std::vector<eStartupAction> eCommandLine::secondPass(const wxArrayString& args)
{
    std::vector<eStartupAction> actions;
    int logFiles = 0;
    for (size_t i = 1; i < args.size(); ++i) {
        wxString lower = args[i].Lower();
        if (lower.EndsWith(logExtension)) {
            // Log files are counted apart from the other actions, so a lap comparison placed first
            // does not turn the first log into an appended one.
            actions.push_back({eStartupActionKind::loadLog, args[i], logFiles > 0});
            ++logFiles;
        } else if (lower == "-comparelaps") {
            actions.push_back({eStartupActionKind::compareLaps, wxString(), false});
        } else if (lower.EndsWith(scopeExtension)) {
            // A scope file does not end in the project suffix, so the order of these two tests
            // does not matter.
            actions.push_back({eStartupActionKind::loadScope, args[i], false});
        } else if (lower.EndsWith(projectExtension)) {
            actions.push_back({eStartupActionKind::openProject, args[i], false});
        }
    }
    return actions;
}
