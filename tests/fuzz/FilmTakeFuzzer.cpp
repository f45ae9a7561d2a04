// Reads any bytes as the files that the processes of a film take hand each other in the take folder, and
// as the widget helper's failure marker. Each reader gives what its file decodes to, or nothing, or its
// decoding error, as it documents; what it gives, written again by the take's writers, reads back the
// same; the merged anchors are the app's with the widget helper's over them; and a failure reason comes
// back trimmed, as it was recorded.
//
// Input, NUL between the parts, an empty part being a file that is not there: "staged.json", "go",
// "anchors-app.json", "anchors-widget.json", "failed", and the screenshot's failure marker.

#include "LyrewaveKit/Film/Direction/FilmPointerError.h"
#include "LyrewaveKit/Film/Staging/FilmTake.h"
#include "LyrewaveKit/Film/Staging/ScreenshotWidgetFailure.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Text/Scalars.h"
#include "tests/fuzz/Support/FuzzInput.h"

#include <cmath>
#include <cstdlib>

namespace {

using namespace lyrewave;

using FuzzInput::check;

bool isTrimmed(std::string_view text) {
    return !text.empty() && !Text::isWhiteSpace(Text::firstScalar(text)) &&
           Text::trimmed(text, Text::isWhiteSpace) == text;
}

void staged(const FilmTake& take, ByteView content) {
    std::optional<FilmStagedRecord> record;
    try {
        record = take.readStaged();
        check(record.has_value() != content.empty());
    } catch (const JsonError&) {
        check(!content.empty() && !JsonDecoder{}.tryDecode<FilmStagedRecord>(content));
        return;
    }
    if (!record)
        return;
    std::ignore = record->mapping();
    std::ignore = record->stageFrameTopLeft();
    std::ignore = record->screenFrameTopLeft();
    take.writeStaged(*record);
    check(take.readStaged() == record);
}

void go(const FilmTake& take, ByteView content) {
    const auto t0 = take.readGo();
    check(!t0 || (!content.empty() && std::isfinite(*t0)));
    if (t0) {
        take.writeGo(*t0);
        check(take.readGo() == t0);
    }
}

void anchors(const FilmTake& take, ByteView app, ByteView widget) {
    const auto ownApp = take.readAnchors(FilmTake::File::anchorsApp);
    const auto ownWidget = take.readAnchors(FilmTake::File::anchorsWidget);
    check(!ownApp || !app.empty());
    check(!ownWidget || !widget.empty());
    std::optional<FilmFrames> merged;
    try {
        merged = take.mergedAnchors();
    } catch (const JsonError&) {
        // Only a file that is there and does not decode.
        check((!app.empty() && !ownApp) || (!widget.empty() && !ownWidget));
        return;
    }
    check((app.empty() || ownApp) && (widget.empty() || ownWidget));
    for (const auto& [name, rect] : *merged) {
        const auto* over = ownWidget && ownWidget->contains(name) ? &ownWidget->at(name) : nullptr;
        check(over ? rect == *over : ownApp && ownApp->at(name) == rect);
        check(take.anchorResolver()(FilmAnchor{.name = name, .selector = {}}) == rect);
    }
    try {
        std::ignore = take.anchorResolver()(FilmAnchor{.name = "no such anchor \x01", .selector = {}});
        std::abort();
    } catch (const FilmPointerError&) {
    }
    if (ownApp) {
        take.writeAnchors(*ownApp, FilmTake::File::anchorsApp);
        check(take.readAnchors(FilmTake::File::anchorsApp) == ownApp);
    }
}

void failure(const FilmTake& take, ByteView content) {
    const auto reason = take.failureReason();
    check(reason.has_value() != content.empty());
    if (!reason)
        return;
    check(Text::isValidUTF8(*reason) && (*reason == "(no reason given)" || isTrimmed(*reason)));
    take.fail(*reason);
    check(take.failureReason() == reason);
}

void marker(const Path& screenshot, ByteView content) {
    const auto reason = ScreenshotWidgetFailure::reason(screenshot);
    check(!reason || (!content.empty() && isTrimmed(*reason)));
    if (reason) {
        ScreenshotWidgetFailure::record(*reason, screenshot);
        check(ScreenshotWidgetFailure::reason(screenshot) == reason);
    }
    std::ignore = ScreenshotWidgetFailure::timeoutMessage(12.5, reason);
    ScreenshotWidgetFailure::clear(screenshot);
    check(!ScreenshotWidgetFailure::reason(screenshot));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = FuzzInput::parts(ByteView(data, size), 6);
    const FilmTake take{FuzzInput::emptyFolder("take")};
    const std::string_view files[] = {FilmTake::File::staged, FilmTake::File::go, FilmTake::File::anchorsApp,
                                      FilmTake::File::anchorsWidget, FilmTake::File::failed};
    for (std::size_t index = 0; index < std::size(files); ++index)
        if (!parts[index].empty())
            FuzzInput::write(take.url(files[index]), parts[index]);
    const Path screenshot = take.directory / "shot.png";
    if (!parts[5].empty())
        FuzzInput::write(ScreenshotWidgetFailure::markerPath(screenshot), parts[5]);

    staged(take, parts[0]);
    go(take, parts[1]);
    anchors(take, parts[2], parts[3]);
    failure(take, parts[4]);
    marker(screenshot, parts[5]);
    return 0;
}
