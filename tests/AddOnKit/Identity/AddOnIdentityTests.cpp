/*
 * Checks how an add-on's identity is put together from a defaults domain, a bundle's Info.plist, a
 * system version and the launch arguments. The install ID lives in the defaults domain, so
 * identities built one after another share it until the domain is removed. The hello message is
 * derived from the identity, except for its removal flag, which is handed out once and is shared
 * between copies of one identity.
 */
#include "AddOnKit/Identity/AddOnIdentity.h"
#include "Platform/Base/UUID.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <thread>

namespace lyrewave::test {
namespace {

/// A bundle whose Info.plist holds these values.
Bundle bundleWith(PropertyList::Dictionary info) {
    // Gives each call a folder of its own, so a bundle made earlier keeps its own Info.plist.
    static int number = 0;
    const Path folder = scratchFolder() / ("Add-on " + std::to_string(++number) + ".app");
    writeFile(folder / "Contents/Info.plist", asText(PropertyList(std::move(info)).serialize()));
    return *Bundle::at(folder);
}

// Opens the same domain on each call, which lets a test inspect or change what an identity stored.
Defaults defaults() {
    return *Defaults::domain("test.identity");
}

const SystemVersion tahoe{26, 1, 0};

TEST(AddOnIdentity, KeepsOneInstallIDUntilItsDomainGoes) {
    const Bundle bundle = bundleWith({});
    const AddOnIdentity first(defaults(), bundle, tahoe, {});
    ASSERT_TRUE(UUID::parse(first.installID));
    EXPECT_EQ(first.installID.size(), 36);
    // Parsing and printing again yields the canonical text, so equality shows that the ID was
    // already stored in that form.
    EXPECT_EQ(first.installID, UUID::parse(first.installID)->text()) << "upper case";
    EXPECT_EQ(defaults().string("installID"), first.installID);
    EXPECT_EQ(AddOnIdentity(defaults(), bundle, tahoe, {}).installID, first.installID);

    defaults().set("installID", "");
    const AddOnIdentity afterEmpty(defaults(), bundle, tahoe, {});
    EXPECT_NE(afterEmpty.installID, first.installID);
    EXPECT_TRUE(UUID::parse(afterEmpty.installID));

    defaults().removeDomain();
    EXPECT_NE(AddOnIdentity(defaults(), bundle, tahoe, {}).installID, afterEmpty.installID);
}

TEST(AddOnIdentity, DescribesTheBundleAndTheSystem) {
    struct Case {
        PropertyList::Dictionary info;
        SystemVersion system;
        std::string version;
        std::string systemText;
        bool isSupported;
    };
    // A missing version and one that is not a string, such as the number 14, both become "0". Of
    // the systems listed, 26.0.0 and 27.3.1 are supported, while 25.9.9 below them and 28.0.0
    // above them are not.
    const Case cases[] = {
        {{{"CFBundleShortVersionString", "1.4.2"}}, {26, 0, 0}, "1.4.2", "26.0.0", true},
        {{}, {27, 3, 1}, "0", "27.3.1", true},
        {{{"CFBundleShortVersionString", 14}}, {25, 9, 9}, "0", "25.9.9", false},
        {{{"CFBundleShortVersionString", "2"}}, {28, 0, 0}, "2", "28.0.0", false},
    };
    for (const auto& [info, system, version, systemText, isSupported] : cases) {
        const AddOnIdentity identity(defaults(), bundleWith(info), system, {});
        EXPECT_EQ(identity.addOnVersion, version);
        EXPECT_EQ(identity.macOSVersion, systemText);
        EXPECT_EQ(identity.supportsThisMacOS, isSupported) << systemText;
        const LockScreenAddOnHello hello = identity.hello();
        EXPECT_EQ(hello,
                  (LockScreenAddOnHello{1, version, systemText, isSupported, identity.installID, false}));
    }
}

TEST(AddOnIdentity, SupersedesARemovalInTheFirstHelloOfAnInstalledLaunchOnly) {
    const Bundle bundle = bundleWith({});
    // The argument must match in full: neither a value after it nor a single dash counts.
    const AddOnIdentity plain(defaults(), bundle, tahoe, {"/bin/add-on", "--installed=yes", "-installed"});
    EXPECT_FALSE(plain.hello().supersedesRemoval);

    const AddOnIdentity installed(defaults(), bundle, tahoe, {"/bin/add-on", "--verbose", "--installed"});
    // Copied before the first hello, yet the copy's hello uses up the flag for the original too,
    // so the two must share that state rather than hold one flag each.
    const AddOnIdentity copy = installed;
    EXPECT_TRUE(copy.hello().supersedesRemoval);
    EXPECT_FALSE(installed.hello().supersedesRemoval);
    EXPECT_FALSE(copy.hello().supersedesRemoval);

    // Whether the flag was consumed does not make another identity; whether it was loaded does.
    EXPECT_EQ(installed, AddOnIdentity(defaults(), bundle, tahoe, {"--installed"}));
    EXPECT_NE(installed, plain);
}

TEST(AddOnIdentity, GivesTheFlagToOneOfManyHellosAtOnce) {
    const AddOnIdentity identity(defaults(), bundleWith({}), tahoe, {"--installed"});
    std::atomic<int> superseding = 0;
    {
        // The threads join when this vector goes out of scope, so the count is read after all
        // eight hellos. If reading and clearing the flag were two separate steps, two threads
        // could both see it set.
        std::vector<std::jthread> threads;
        for (int index = 0; index < 8; ++index)
            threads.emplace_back([&] { superseding += identity.hello().supersedesRemoval ? 1 : 0; });
    }
    EXPECT_EQ(superseding, 1);
}

} // namespace
} // namespace lyrewave::test
