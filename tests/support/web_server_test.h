#pragma once
// A fixture for tests against the test web server: one server for the suite, short time-outs
// of the HTTP layer, and the messages the prompt service was asked to show.
#include "platform/http_get.h"
#include "support/scripted_prompt.h"
#include "support/web_server_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class eWebServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = std::make_unique<eWebServerPeer>(false); }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override;
    void TearDown() override;

    // The texts of the message boxes shown so far.
    static std::vector<std::string> messages();

    static std::unique_ptr<eWebServerPeer> server;

private:
    eHttpGetSettings saved;
};
