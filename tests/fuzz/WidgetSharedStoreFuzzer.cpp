// Reads any bytes as what the main app hands the system widget: the player state and the theme in the
// family's shared settings, the artwork in the container's file. The store gives the state it can read
// with the artwork beside it, else the placeholder without artwork; the theme it can read, else the
// default one. What it read, stored again, reads back the same, and the card's derived values stay in their
// ranges.
//
// Input: the state's JSON, a NUL byte, the theme's JSON, a NUL byte, then the artwork's bytes. An empty
// part is a value that is not there.

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/NowPlaying/WidgetStore/WidgetSharedStore.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "Platform/Files/Files.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace lyrewave;

using FuzzInput::check;

/// The same texts once each has crossed the settings: dates keep whole seconds, so values are compared in
/// their stored form.
template <class T>
Bytes stored(const T& value) {
    const auto bytes = XPCCodableHelpers::encode(value);
    check(bytes.has_value());
    return *bytes;
}

void checkDerived(const WidgetRenderModel& model) {
    if (const auto duration = model.duration())
        check(*duration > 0);
    if (const auto fraction = model.progressFraction())
        check(*fraction >= 0 && *fraction <= 1);
    else
        check(!model.duration());
    check(model.timerInterval().has_value() == model.duration().has_value());
    std::ignore = model.title();
    std::ignore = model.artist();
    std::ignore = model.album();
    std::ignore = model.isAdvertisement();
    std::ignore = model.isLiveStream();
    std::ignore = model.isLoved();
    std::ignore = model.repeatMode();
    if (const auto image = model.artworkImage())
        check(!image->isNull());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 3);
    const ByteView stateBytes = parts[0];
    const ByteView themeBytes = parts[1];
    const ByteView artworkBytes = parts[2];

    auto suite = Defaults::domain(SharedDefaults::suiteName);
    check(suite.has_value());
    WidgetSharedStore store{suite, std::nullopt};
    const auto artworkFile = store.artworkURL();
    check(artworkFile.has_value());
    suite->change([&](Defaults::Dictionary& values) {
        values.clear();
        if (!stateBytes.empty())
            values.insert_or_assign(std::string(SharedDefaultsKey::widgetKitPlayerState),
                                    PropertyList(Bytes(stateBytes.begin(), stateBytes.end())));
        if (!themeBytes.empty())
            values.insert_or_assign(std::string(SharedDefaultsKey::widgetKitTheme),
                                    PropertyList(Bytes(themeBytes.begin(), themeBytes.end())));
    });
    std::error_code ignored;
    std::filesystem::remove(*artworkFile, ignored);
    if (!artworkBytes.empty())
        FuzzInput::write(*artworkFile, artworkBytes);

    const auto state = XPCCodableHelpers::decode<LyrewavePlayerState>(stateBytes);
    const auto theme = XPCCodableHelpers::decode<WidgetTheme>(themeBytes);
    const WidgetRenderModel model = store.read();
    check(model.theme() == theme.value_or(WidgetTheme::default_()));
    check(store.readTheme() == model.theme());
    if (state) {
        check(model.state() == *state);
        check(model.artworkData() == (artworkBytes.empty()
                                          ? std::nullopt
                                          : std::optional(Bytes(artworkBytes.begin(), artworkBytes.end()))));
    } else {
        check(stored(model.state()) == stored(LyrewavePlayerState::empty()) && !model.artworkData());
    }
    checkDerived(model);

    // Stored again by a writer, it reads the same.
    store.writePlayback(model.state(), model.artworkData());
    store.writeTheme(model.theme());
    const WidgetRenderModel again = store.read();
    check(stored(again.state()) == stored(model.state()));
    check(again.artworkData() == model.artworkData() && again.theme() == model.theme());
    return 0;
}
