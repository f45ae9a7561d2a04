/*
 * Checks how a bundle is opened, read and searched, using folders written to a scratch place. The
 * main bundle depends on where the running program lies, so that test copies the bundle-probe
 * program into a bundle, runs it as a child process and compares the line it prints.
 */
#include "Platform/Bundle/Bundle.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

Path makeBundle(const Path& folder) {
    const PropertyList::Dictionary info = {
        {"CFBundleIdentifier", "pl.example.Probe"},
        {"CFBundleShortVersionString", "1.2"},
        {"CFBundleVersion", "42"},
        {"CFBundleExecutable", "probe tool"},
        {"LSUIElement", true},
    };
    writeFile(folder / "Contents/Info.plist", asText(PropertyList(info).serialize()));
    writeFile(folder / "Contents/Resources/tags.json", "{}");
    writeFile(folder / "Contents/Resources/README", "plain");
    return folder;
}

TEST(Bundle, ReadsItsInfoAndFindsItsResources) {
    const Path folder = makeBundle(scratchFolder() / "Some App.app");
    const auto bundle = Bundle::at(folder);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier(), "pl.example.Probe");
    EXPECT_EQ(bundle->shortVersion(), "1.2");
    EXPECT_EQ(bundle->version(), "42");
    // The path follows from the info alone; `makeBundle` puts no file there.
    EXPECT_EQ(bundle->executablePath(), folder / "Contents/bin/probe tool");
    // The value is a boolean, so it is there for `infoValue` but is no text.
    EXPECT_EQ(bundle->infoText("LSUIElement"), std::nullopt);
    EXPECT_EQ(*bundle->infoValue("LSUIElement"), PropertyList(true));

    EXPECT_EQ(bundle->resource("tags", "json"), folder / "Contents/Resources/tags.json");
    EXPECT_EQ(bundle->resource("README", ""), folder / "Contents/Resources/README");
    // This file exists one level above the resources, so "../secret" has to be refused for its
    // form and not because nothing is found.
    writeFile(folder / "Contents/secret.json", "{}");
    const std::pair<std::string_view, std::string_view> missing[] = {
        {"tags", "txt"}, {"absent", "json"}, {"../secret", "json"}, {"..", ""}, {"", "json"}, {"tags", "/x"}};
    for (const auto& [name, type] : missing)
        EXPECT_EQ(bundle->resource(name, type), std::nullopt) << name << "." << type;
}

TEST(Bundle, RefusesWhatIsNoBundle) {
    const Path damaged = scratchFolder() / "Damaged.app";
    writeFile(damaged / "Contents/Info.plist", "<plist><dict>");
    EXPECT_EQ(Bundle::at(damaged), std::nullopt);
    EXPECT_EQ(Bundle::at(scratchFolder() / "Missing.app"), std::nullopt);

    const Path bare = scratchFolder() / "Contents-less";
    writeFile(bare / "tags.json", "{}");
    // A folder with neither `Contents` nor info still opens, with its resources directly inside
    // and no identifier or executable. The damaged info above, by contrast, refuses the whole
    // bundle.
    const auto flat = Bundle::at(bare);
    ASSERT_TRUE(flat);
    EXPECT_EQ(flat->resource("tags", "json"), bare / "tags.json");
    EXPECT_EQ(flat->identifier(), std::nullopt);
    EXPECT_EQ(flat->executablePath(), std::nullopt);
}

TEST(Bundle, TheMainBundleIsTheOneThatHoldsTheRunningProgram) {
    const Path folder = makeBundle(scratchFolder() / "With Spaces" / "Probe.app");
    const Path executable = folder / "Contents/bin/probe tool";
    // `copy_file` does not create folders, and `makeBundle` leaves out `bin`.
    fs::create_directories(executable.parent_path());
    fs::copy_file(built("bin/bundle-probe"), executable);

    ChildProcess inBundle({executable.string()});
    EXPECT_EQ(inBundle.firstLine(),
              folder.string() + "|pl.example.Probe|" + (folder / "Contents/Resources/tags.json").string());

    // Outside a bundle, the program's folder stands in, with the files beside it.
    ChildProcess loose({built("bin/bundle-probe").string()});
    EXPECT_EQ(loose.firstLine(), built("bin").string() + "|(none)|(none)");
    // The test program itself runs outside a bundle too, from the same folder as the probe.
    EXPECT_EQ(Bundle::main().path(), built("bin"));
}

TEST(SystemVersion, IsTheLevelOfTheInterfacesItStandsFor) {
    EXPECT_EQ(systemVersion().text(), "26.0.0");
    EXPECT_GT(systemVersion(), (SystemVersion{15, 9, 9}));
}

} // namespace
} // namespace lyrewave::test
