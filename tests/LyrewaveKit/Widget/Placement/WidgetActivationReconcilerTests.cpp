#include "LyrewaveKit/Widget/Placement/WidgetActivationReconciler.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

TEST(WidgetActivationReconciler, SwitchesOffOnlyWhatAListedFolderLacks) {
    const std::vector<std::string> active = {"clock", "gone", "weather", "gone"};
    const std::set<std::string> onDisk = {"clock", "weather", "broken"};
    using WidgetActivationReconciler::idsToDeactivate;
    EXPECT_EQ(idsToDeactivate(active, onDisk, true, true), (std::vector<std::string>{"gone", "gone"}));
    EXPECT_EQ(idsToDeactivate(active, onDisk, false, true), std::vector<std::string>());
    EXPECT_EQ(idsToDeactivate(active, onDisk, true, false), std::vector<std::string>());
    EXPECT_EQ(idsToDeactivate(active, {}, true, true), active);
}

} // namespace
} // namespace lyrewave::test
