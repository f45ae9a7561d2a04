/*
 * Starts the sample host and the installed add-on as child processes and lets tests follow them
 * through what they write. Host queries split its output so far into lines and compare those, so
 * waiting is repeated counting. The add-on is followed through the sandbox's log instead, and its
 * card through the screen. The bundle has to be installed before an add-on is started, since the
 * add-on runs from the installed path.
 */
#include "AddOnRun.h"

#include "AddOnShared/AddOnCreatedFolders.h"
#include "AddOnShared/AddOnInstallLocation.h"
#include "Platform/FileManager/FileManager.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <QDateTime>

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace lyrewave::test {
namespace {

// A final newline adds no empty entry, and empty text gives an empty list.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        result.push_back(line);
    return result;
}

} // namespace

SampleHost::SampleHost(std::vector<std::string> options)
    : process([&] {
          options.insert(options.begin(), built("bin/lyrewave-sample-host").string());
          return options;
      }()) {
    if (!waitFor("ready"))
        throw std::runtime_error("the sample host did not start: " + process.errors());
}

std::size_t SampleHost::count(std::string_view line) const {
    return std::ranges::count(lines(process.output()), line);
}

// Counts from the start of the output, so a record printed before the call also satisfies it.
bool SampleHost::waitFor(std::string_view line, std::size_t n) const {
    return waitUntil([&] { return count(line) >= n; });
}

std::vector<std::string> SampleHost::records(std::string_view prefix) const {
    std::vector<std::string> result;
    for (std::string& line : lines(process.output()))
        if (line.starts_with(prefix))
            result.push_back(std::move(line));
    return result;
}

void SampleHost::say(std::string_view line, std::string_view answer) {
    // Counted before sending, so that an earlier identical answer is not taken for this one: with
    // two already there, it waits for the third.
    const std::size_t before = count(answer);
    process.sendLine(line);
    if (!waitFor(answer, before + 1))
        throw std::runtime_error("the sample host did not obey " + std::string(line));
}

Path installedAddOn() {
    return AddOnInstallLocation::appURL(Folders::home());
}

Path installAddOn() {
    const Path bundle = installedAddOn();
    // Clears an earlier install first, so that no old file survives in the new copy.
    std::filesystem::remove_all(bundle);
    // As the installer does it, which notes the folders it makes for the add-on's removal.
    AddOnCreatedFolders::note(*Defaults::domain(AddOnInstallLocation::bundleIdentifier),
                              Files::createDirectories(bundle.parent_path()));
    FileManager::copyItem(built("bundles") / AddOnInstallLocation::appName, bundle);
    return bundle;
}

AddOn::AddOn(std::vector<std::string> arguments, const ChildProcess::Environment& environment)
    : process(
          [&] {
              arguments.insert(arguments.begin(),
                               (installedAddOn() / "Contents/bin/lyrewave-lock-screen").string());
              return arguments;
          }(),
          environment) {}

bool AddOn::waitUntilLinked() const {
    return waitUntil([] { return logged("link: add-on"); });
}

// The card is 400 wide, centred, with its top at 30% of the height: a 1280 by 800 screen at 0, 0
// gives 440, 240.
CardOnScreen::CardOnScreen(QRect screen)
    : origin_(screen.x() + (screen.width() - 400) / 2,
              screen.y() + static_cast<int>(std::lround(screen.height() * 0.3))) {}

bool CardOnScreen::isShown(const VirtualDisplay& display) const {
    return showsCardControls(display, origin_);
}

double loggedAt(std::string_view text) {
    std::ifstream log(Sandbox::root() / "log");
    for (std::string line; std::getline(log, line);)
        if (line.find(text) != std::string::npos) {
            // The timestamp is the text before the line's first space.
            const QDateTime time = QDateTime::fromString(
                QString::fromStdString(line.substr(0, line.find(' '))), Qt::ISODateWithMs);
            // Converting before dividing keeps the milliseconds: 1500 becomes 1.5.
            return static_cast<double>(time.toMSecsSinceEpoch()) / 1000;
        }
    // Also reached when the log cannot be opened.
    return -1;
}

} // namespace lyrewave::test
