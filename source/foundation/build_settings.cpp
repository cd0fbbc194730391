/*
 * Defines the process-wide switches for the customer-solution build and supervisor mode, both
 * initially off.
 */
#include "foundation/build_settings.h"

namespace {
bool customSolutionBuild = false;
}

bool isCustomSolutionBuild() { return customSolutionBuild; }
void setCustomSolutionBuild(bool on) { customSolutionBuild = on; }

bool supervisorMode = false;
eSupervisorMode theSupervisorMode;
