#pragma once
// The service dialogs run on a connected device only ("Not connected" otherwise), with the
// adapter-lost prompt off while they are up.
#include <functional>

void runWhileConnected(const std::function<void()>& body);
