/*
 * Checks that the suite's shared server runs, then shortens the global HTTP time-outs for one
 * test; TearDown copies the saved HTTP settings back.
 */
#include "support/web_server_test.h"

#include "compact/web_downlaoder.h"

std::unique_ptr<eWebServerPeer> eWebServerTest::server;

void eWebServerTest::SetUp()
{
    ASSERT_TRUE(server && server->running());
    saved = httpGetSettings();
    httpGetSettings().connectTimeoutMs = 3000;
    httpGetSettings().stallTimeoutMs = 1000;
    eWebDownlaoder::progressDelayMs = 1000;
}

void eWebServerTest::TearDown() { httpGetSettings() = saved; }

std::vector<std::string> eWebServerTest::messages()
{
    std::vector<std::string> out;
    // Prompts of another kind are left out, and the order is kept.
    for (const ePromptRecord& r : testPrompt().records())
        if (r.kind == "message")
            out.push_back(r.message.utf8_string());
    return out;
}
