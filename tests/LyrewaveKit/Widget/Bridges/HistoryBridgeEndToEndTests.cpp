/*
 * Takes a page's history question through the bridge script, the parser, the port and the sample
 * host, and the answer back into the page. The page's posts are recorded, and the test itself
 * carries them: it parses each post, asks the host over the port and runs the answer script in the
 * page. The outcomes of the promises are read last.
 */
#include "BridgePage.h"
#include "LyrewaveKit/KitMessages/MessagePortClient.h"
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/Widget/Bridges/WidgetHistoryBridge.h"
#include "Platform/MessagePort/RemoteMessagePort.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

class HistoryBridgeEndToEnd : public BrowserTest {};

TEST_F(HistoryBridgeEndToEnd, APageQuestionIsAnsweredByTheSampleHostOverTheQueryPort) {
    ChildProcess host({built("bin/lyrewave-sample-host").string(), "--no-music"});
    ASSERT_TRUE(host.waitForOutput("ready\n")) << host.errors();
    // The port is tried as well as the host's own word awaited, so that no question is sent before
    // it can be reached.
    ASSERT_TRUE(
        waitUntil([] { return RemoteMessagePort::connect(MessagePortServer::queryPortName(0)) != nullptr; }));

    page().installStubs(LyrewaveStub::recording);
    page().addInitScript(std::string(outcomeTracker) +
                         "Lyrewave.history = " + std::string(WidgetHistoryBridge::script()) + ";");
    page().load("<!doctype html><p>top artists</p>");
    // Months count from 0 in JavaScript, so the first question runs from 1 to 2 January 2026. The
    // second gives its dates as text.
    page().evaluate(R"(
        track('top', Lyrewave.history.query({from: new Date(Date.UTC(2026, 0, 1)), to: new Date(Date.UTC(2026, 0, 2)),
                                              groupBy: 'artist', limit: 2}));
        track('elsewhen', Lyrewave.history.query({from: '2025-01-01T00:00:00Z', to: '2025-01-02T00:00:00Z',
                                                   groupBy: 'track'}));)");

    MessagePortClient client;
    for (const Json& post : postsOf(page())) {
        const std::string& id = textOf(post, "requestId");
        auto parsed = WidgetHistoryBridge::parseRequest(post, id);
        ASSERT_TRUE(std::holds_alternative<HistoryXPCRequest>(parsed)) << id;
        const HistoryXPCResponse response = await(client.historyQuery(std::get<HistoryXPCRequest>(parsed)));
        page().evaluate(WidgetHistoryBridge::answerScript(response));
        EXPECT_TRUE(host.waitForOutput("history " + id + "\n"));
    }

    // The catalogue's last two tracks, played four and three times.
    const Json top = outcome(page(), "top");
    // A rejected outcome has no value, so rows stays null and the assertion below stops the test
    // before it is used.
    const Json* rows = top.find("value") ? top.find("value")->find("rows") : nullptr;
    ASSERT_NE(rows, nullptr) << testing::PrintToString(top);
    ASSERT_EQ(rows->getIf<Json::Array>()->size(), 2U);
    const Json::Array& list = *rows->getIf<Json::Array>();
    EXPECT_EQ(*list[0].find("plays"), Json(4.0));
    EXPECT_EQ(textOf(list[0], "artist"), "Live from the harbour");
    EXPECT_EQ(*list[1].find("plays"), Json(3.0));
    EXPECT_EQ(textOf(list[1], "artist"), "青い鳥");
    EXPECT_EQ(outcome(page(), "elsewhen"), resolution(Json::Object{{"rows", Json::Array{}}}));
}

} // namespace
} // namespace lyrewave::test
