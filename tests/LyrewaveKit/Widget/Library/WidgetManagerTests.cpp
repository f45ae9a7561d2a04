#include "LyrewaveKit/Family/Notifications/DarwinNotificationCenter.h"
#include "LyrewaveKit/Family/Notifications/LyrewaveDarwinNotification.h"
#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Library/FirstWidgetInstallPolicy.h"
#include "LyrewaveKit/Widget/Library/WidgetListArrangement.h"
#include "LyrewaveKit/Widget/Library/WidgetManager.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Dependencies/Dependencies.h"
#include "SignedBundles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;
namespace Names = LyrewaveDarwinNotification;

/// Hears the names, in the order they arrive.
class Heard {
public:
    explicit Heard(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            observers_.push_back(DarwinNotificationCenter::shared().addObserver(
                name, [this, name] { heard.push_back(name); }));
    }
    std::vector<std::string> heard;

private:
    std::vector<DarwinNotificationObserver> observers_;
};

class WidgetManagerTest : public testing::Test {
protected:
    DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory()};
    WidgetManager manager;
    SharedDefaults& defaults = SharedDefaults::shared();
    Path source = scratchFolder() / "bundles";

    Path bundle(const std::string& id, const std::string& name, const std::string& version,
                const std::string& extra = "") {
        const Path folder = source / (id + '-' + version);
        writeBundle(folder, manifestText(id, name, version, extra), {{"index.html", "<p>" + version}});
        return folder;
    }
    std::vector<std::string> installedIds() const {
        std::vector<std::string> ids;
        for (const WidgetPackage& widget : manager.installedWidgets().get())
            ids.push_back(widget.manifest.id);
        return ids;
    }
};

TEST_F(WidgetManagerTest, SwitchesOnANewWidgetAndTheMasterSwitchForTheFirst) {
    const std::vector<std::string> names = {std::string(Names::widgetEnabledChanged),
                                            std::string(Names::activeWidgetsChanged),
                                            Names::widgetUpdated("clock"), Names::widgetUpdated("weather")};
    Heard heard(names);
    await(manager.install(bundle("clock", "Clock", "1.0.0")));
    EXPECT_TRUE(defaults.widgetEnabled());
    await(manager.install(bundle("weather", "Beta", "1.0.0")));
    EXPECT_EQ(defaults.activeWidgetIds(), (std::vector<std::string>{"clock", "weather"}));
    EXPECT_EQ(installedIds(), (std::vector<std::string>{"weather", "clock"}));

    // An update keeps its place even under a new name, switches nothing on, and is announced while active.
    await(manager.install(bundle("clock", "Alpha", "2.0.0")));
    EXPECT_EQ(installedIds(), (std::vector<std::string>{"weather", "clock"}));
    EXPECT_EQ(manager.installedWidgets().get()[1].manifest.version, "2.0.0");
    manager.deactivate(manager.installedWidgets().get()[0]);
    await(manager.install(bundle("weather", "Beta", "2.0.0")));
    ASSERT_TRUE(waitUntil([&] { return heard.heard.size() == 5; }));
    EXPECT_EQ(heard.heard, (std::vector<std::string>{names[0], names[1], names[1], names[2], names[1]}));
    EXPECT_EQ(manager.activeWidgets().size(), 1u);
    EXPECT_TRUE(logged("Installed widget: Alpha"));
}

TEST_F(WidgetManagerTest, LeavesEverythingAsItWasWhenAnInstallFails) {
    await(manager.install(bundle("clock", "Clock", "1.0.0")));
    defaults.setWidgetEnabled(false);
    const Path bad = bundle("bad", "Bad", "1.0.0", ",\"entry\":\"none.html\"");
    EXPECT_THROW(await(manager.install(bad)), WidgetPackageError);
    EXPECT_FALSE(defaults.widgetEnabled());
    EXPECT_EQ(defaults.activeWidgetIds(), std::vector<std::string>{"clock"});
}

TEST_F(WidgetManagerTest, SwitchesOffActiveWidgetsWithoutAFolderOnlyWhenTheFolderWasListed) {
    await(manager.install(bundle("clock", "Clock", "1.0.0")));
    const Path widgets = WidgetPackageHandler::shared().widgetsDirectory();
    writeFile(widgets / "broken/manifest.json", "{");
    defaults.setActiveWidgetIds({"gone", "clock", "broken", "gone"});
    await(manager.loadWidgets(false));
    EXPECT_EQ(defaults.activeWidgetIds().size(), 4u);
    ASSERT_EQ(manager.brokenWidgets().get().size(), 1u);
    await(manager.loadWidgets(true));
    EXPECT_EQ(defaults.activeWidgetIds(), (std::vector<std::string>{"clock", "broken"}));
    EXPECT_EQ(logCount("Deactivating widget with no bundle on disk: gone"), 2u);

    fs::remove_all(widgets);
    defaults.setActiveWidgetIds({"clock"});
    await(manager.loadWidgets(true));
    EXPECT_TRUE(manager.installedWidgets().get().empty());
    EXPECT_EQ(defaults.activeWidgetIds(), std::vector<std::string>{"clock"});
}

TEST_F(WidgetManagerTest, SwitchesAWidgetOffEvenWhenItsRemovalFails) {
    await(manager.install(bundle("clock", "Clock", "1.0.0")));
    const WidgetPackage clock = manager.installedWidgets().get().front();
    fs::remove_all(clock.url);
    EXPECT_THROW(await(manager.uninstall(clock)), WidgetPackageError);
    EXPECT_TRUE(defaults.activeWidgetIds().empty());
    EXPECT_EQ(manager.installedWidgets().get().size(), 1u);
    manager.deactivateAll();
    EXPECT_TRUE(logged("Deactivated all widgets"));
}

TEST_F(WidgetManagerTest, AnnouncesSettingsAndResetsAfterTheyAreStored) {
    await(manager.install(
        bundle("clock", "Clock", "1.0.0",
               R"(,"settings":{"schema":[{"id":"seconds","type":"checkbox","label":"S","default":true}]})")));
    const WidgetPackage clock = manager.installedWidgets().get().front();
    defaults.setWidgetVisibilityOverride(WidgetVisibilityPreference::always, "clock");
    const std::vector<std::string> names = {Names::widgetSettingsChanged("clock"),
                                            std::string(Names::widgetWindowLevelChanged),
                                            std::string(Names::widgetVisibilityChanged),
                                            std::string(Names::widgetMotionArtworkChanged),
                                            std::string(Names::widgetCardShadowChanged),
                                            std::string(Names::widgetReducedCornersChanged),
                                            Names::widgetReset("clock")};
    Heard heard(names);
    EXPECT_EQ(await(manager.settings(clock)), WidgetSettings());
    await(manager.updateSetting("seconds", {false}, clock));
    EXPECT_EQ(await(manager.settings(clock))["seconds"], WidgetSettingValue{false});
    await(manager.resetSettings(clock));
    ASSERT_TRUE(waitUntil([&] { return heard.heard.size() == names.size(); }));
    EXPECT_EQ(heard.heard, names);
    EXPECT_EQ(await(manager.settings(clock))["seconds"], WidgetSettingValue{true});
    EXPECT_EQ(defaults.widgetVisibilityOverride("clock"), std::nullopt);
    EXPECT_EQ(await(manager.installedWidgetSummaries()),
              (std::vector<InstalledWidgetSummary>{{"clock", "1.0.0", {}}}));
}

TEST(FirstWidgetInstallPolicy, SwitchesNothingOnForAnUpdate) {
    using FirstWidgetInstallPolicy::activation;
    EXPECT_EQ(activation(true, true, "a"), FirstWidgetInstallPolicy::Activation());
    EXPECT_EQ(activation(true, false, "a"), (FirstWidgetInstallPolicy::Activation{true, "a"}));
    EXPECT_EQ(activation(false, false, "a"), (FirstWidgetInstallPolicy::Activation{false, "a"}));
}

WidgetPackage package(std::string id, std::string name, std::optional<std::string> author = std::nullopt,
                      std::optional<double> added = std::nullopt) {
    WidgetPackage widget;
    widget.manifest.id = std::move(id);
    widget.manifest.name = std::move(name);
    widget.manifest.author = std::move(author);
    if (added)
        widget.dateAdded = Date::since1970(*added);
    return widget;
}

std::vector<std::string> ids(const std::vector<WidgetPackage>& widgets) {
    std::vector<std::string> result;
    for (const WidgetPackage& widget : widgets)
        result.push_back(widget.manifest.id);
    return result;
}

TEST(WidgetListArrangement, FiltersFoldedAndSortsWithAnAscendingTieBreak) {
    const std::vector<WidgetPackage> widgets = {
        package("c2", "clock", "Jane", 10), package("c1", "Clock", std::nullopt, 10),
        package("cafe", "Caf\xC3\xA9", "jane", std::nullopt), package("b", "Beat", "Bob", 5)};
    const auto arranged = [&](WidgetListArrangement arrangement) { return ids(arrangement.apply(widgets)); };
    EXPECT_EQ(arranged({.searchText = " \n "}), (std::vector<std::string>{"b", "cafe", "c1", "c2"}));
    EXPECT_EQ(arranged({.searchText = "  Clock "}), (std::vector<std::string>{"c1", "c2"}));
    EXPECT_EQ(arranged({.searchText = "cafe"}), std::vector<std::string>{"cafe"});
    EXPECT_EQ(arranged({.searchText = "clock jane"}), std::vector<std::string>{"c2"});
    EXPECT_EQ(arranged({.author = "jane"}), std::vector<std::string>{"cafe"});
    EXPECT_EQ(arranged({.author = ""}).size(), 4u);
    EXPECT_EQ(arranged({.ascending = false}), (std::vector<std::string>{"c1", "c2", "cafe", "b"}));
    EXPECT_EQ(arranged({.sortField = WidgetSortField::dateAdded, .ascending = false}),
              (std::vector<std::string>{"c1", "c2", "b", "cafe"}));
    EXPECT_EQ(arranged({.sortField = WidgetSortField::dateAdded}),
              (std::vector<std::string>{"b", "c1", "c2", "cafe"}));
    EXPECT_EQ(arranged({.sortField = WidgetSortField::author, .ascending = false}),
              (std::vector<std::string>{"cafe", "c2", "b", "c1"}));
    EXPECT_EQ(WidgetListArrangement::authors(widgets), (std::vector<std::string>{"Bob", "Jane", "jane"}));
    EXPECT_EQ(fromRawValue<WidgetSortField>("Name"), std::nullopt);
    EXPECT_EQ(fromRawValue<WidgetSortField>("dateAdded"), WidgetSortField::dateAdded);
}

} // namespace
} // namespace lyrewave::test
