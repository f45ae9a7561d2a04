// Reads any bytes as a widget's "settings.json", which every process of the family may write, through the
// settings store: it loads what the file holds, or nothing when that is no settings record and then leaves
// the file as it was; what it loads it saves again as the same text, and another store reads that back.
// A value set in one store is what the next reads.
//
// Input: the widget's identifier, a NUL byte, then the file's bytes.

#include "LyrewaveKit/Widget/Settings/WidgetSettingsManager.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "tests/fuzz/Support/FuzzInput.h"
#include "tests/support/Waiting.h"

#include <cstdlib>

namespace {

using namespace lyrewave;

using FuzzInput::check;

Bytes written(const WidgetSettings& settings) {
    return JsonEncoder{.layout = JsonLayout::pretty}.encode(settings);
}

/// Whether the value kept its kind through the file; a number without a fraction may come back whole.
bool sameKind(const WidgetSettingValue& before, const WidgetSettingValue& after) {
    if (before.payload.index() == after.payload.index())
        return true;
    return std::holds_alternative<double>(before.payload) && after.doubleValue() == before.doubleValue();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 2);
    const std::string widget(asText(parts[0]));
    const ByteView content = parts[1];
    const Path folder = FuzzInput::emptyFolder("WidgetSettings");
    const bool hasFile = !widget.empty() && widget != "." && widget != ".." && !widget.contains('/');
    const Path file = folder / widget / "settings.json";
    if (hasFile) {
        try {
            FuzzInput::write(file, content);
        } catch (const FileError&) {
            // A name too long for the file system.
            check(test::await(WidgetSettingsManager(folder).loadSettings(widget)) == WidgetSettings());
            return 0;
        }
    }

    WidgetSettingsManager store(folder);
    const WidgetSettings loaded = test::await(store.loadSettings(widget));
    const auto expected = JsonDecoder{}.tryDecode<WidgetSettings>(content);
    if (!hasFile) {
        check(loaded == WidgetSettings());
        try {
            test::await(store.saveSettings(loaded, widget));
            std::abort();
        } catch (const FileError&) {
            // A name that is no folder has no file to save.
        }
        return 0;
    }
    if (!expected) {
        check(loaded == WidgetSettings());
        check(Files::read(file) == Bytes(content.begin(), content.end()));
        return 0;
    }
    check(loaded == *expected);

    test::await(store.saveSettings(loaded, widget));
    const Bytes saved = Files::read(file);
    check(saved == written(loaded));
    const WidgetSettings reread = test::await(WidgetSettingsManager(folder).loadSettings(widget));
    check(written(reread) == saved && reread.values.size() == loaded.values.size());
    for (const auto& [key, value] : loaded.values)
        check(reread[key] && sameKind(value, *reread[key]));

    // One more value, as the settings window sets it, over what the file held.
    std::string key = "added";
    while (loaded.values.contains(key))
        key += '+';
    test::await(store.setValue(key, {std::int64_t{7}}, widget));
    const WidgetSettings changed = test::await(WidgetSettingsManager(folder).loadSettings(widget));
    check(changed[key] == WidgetSettingValue{std::int64_t{7}} &&
          changed.values.size() == loaded.values.size() + 1);
    return 0;
}
