#include "LyrewaveKit/Widget/Page/WidgetWindowRequest.h"
#include "tests/support/Browser/BrowserPage.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using namespace WidgetWindowRequestCase;

TEST(WidgetWindowRequest, ReadsEachTypeAndRefusesWhatLacksANumber) {
    const Json none = Json::Object{};
    const std::tuple<std::string_view, Json, std::optional<WidgetWindowRequest>> cases[] = {
        {"dragStart", Json::Object{{"cancelled", true}}, DragStart{}},
        {"dragMove", none, DragMove{}},
        {"resizeEnd", none, ResizeEnd{}},
        {"dragEnd", none, DragEnd{}},
        {"dragEnd", Json::Object{{"cancelled", "yes"}, {"didMove", true}}, DragEnd{.didMove = true}},
        {"dragEnd", Json::Object{{"cancelled", 1}}, DragEnd{}},
        {"resizeMove", Json::Object{{"deltaX", 3}, {"deltaY", -2}}, ResizeMove{3.0, -2.0}},
        {"resizeMove", Json::Object{{"deltaX", 3.5}}, std::nullopt},
        {"resizeMove", Json::Object{{"deltaX", true}, {"deltaY", 1}}, std::nullopt},
        {"setSize", Json::Object{{"width", -10}, {"height", 0}}, SetSize{-10, 0}},
        {"setMinimumSize", Json::Object{{"width", 120.5}, {"height", 80}}, SetMinimumSize{120.5, 80}},
        {"setMinimumSize", Json::Object{{"width", "120"}, {"height", 80}}, std::nullopt},
        {"DragStart", none, std::nullopt},
        {"hitRegionsChanged", none, std::nullopt},
    };
    for (const auto& [type, body, expected] : cases)
        EXPECT_EQ(WidgetWindowRequest::parse(type, body), expected)
            << type << " " << testing::PrintToString(body);
    EXPECT_EQ(WidgetWindowRequest::messageTypes().size(), 7U);
    EXPECT_TRUE(WidgetWindowRequest::messageTypes().contains("setMinimumSize"));
}

class WidgetWindowRequestFromPage : public BrowserTest {};

TEST_F(WidgetWindowRequestFromPage, ReadsWhatAPageReallyPosts) {
    page().installStubs(LyrewaveStub::recording);
    page().load("<!doctype html><p>widget</p>");
    page().evaluate(R"(
        const post = m => webkit.messageHandlers.lyrewave.postMessage(m);
        post({type: 'setSize', width: 320, height: 180.5});
        post({type: 'dragEnd', cancelled: false, didMove: true});
        post({type: 'resizeMove', deltaX: -4, deltaY: 0});
        post({type: 'setMinimumSize', width: '200', height: 100});)");
    const Json posts = page().posts();
    std::vector<std::optional<WidgetWindowRequest>> parsed;
    for (const Json& post : *posts.getIf<Json::Array>())
        parsed.push_back(WidgetWindowRequest::parse(*post.find("type")->getIf<std::string>(), post));
    EXPECT_THAT(parsed,
                testing::ElementsAre(std::optional<WidgetWindowRequest>(SetSize{320, 180.5}),
                                     std::optional<WidgetWindowRequest>(DragEnd{false, true}),
                                     std::optional<WidgetWindowRequest>(ResizeMove{-4, 0}), std::nullopt));
}

} // namespace
} // namespace lyrewave::test
