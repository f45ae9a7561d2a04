// Reads any bytes as message-port payloads with the port's own decoder, straight from the text and through a
// document, and stops the run where the two differ: in the value read, or in the error's kind, message and
// path. What both read is written back both ways, under the port's encoder and under one of every other
// option, which must give the same bytes.

#include "LyrewaveKit/History/HistoryQuery.h"
#include "LyrewaveKit/LastFm/LastFmCallRequest.h"
#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"

#include <cstdlib>
#include <string>

namespace {

using namespace lyrewave;

/// The value read, or its error.
template <class T>
struct Reading {
    std::optional<T> value;
    std::string error;
    JsonError::Kind kind = JsonError::Kind::dataCorrupted;
};

template <class T>
Reading<T> read(auto readValue) {
    try {
        return {readValue(), {}};
    } catch (const JsonError& error) {
        return {std::nullopt, error.what(), error.kind()};
    }
}

/// The bytes written, or the error.
std::string written(auto write) {
    try {
        const Bytes text = write();
        return {text.begin(), text.end()};
    } catch (const JsonError& error) {
        return std::string("error ") + error.what();
    }
}

void expectSameWriting(const auto& value, const JsonEncoder& encoder) {
    const JsonStyle style{.layout = encoder.layout,
                          .keys = encoder.keys,
                          .escapesSlashes = encoder.escapesSlashes,
                          .escapesLineSeparators = encoder.escapesLineSeparators};
    if (written([&] { return encoder.encode(value); }) !=
        written([&] { return encoder.toJson(value).serialize(style); }))
        std::abort();
}

template <class T>
void expectSameReading(ByteView input) {
    const JsonDecoder& decoder = XPCCodableHelpers::decoder();
    const Reading<T> straight = read<T>([&] { return decoder.decode<T>(input); });
    const Reading<T> document = read<T>([&] { return decoder.fromJson<T>(Json::parse(input)); });
    if (straight.error != document.error || straight.kind != document.kind ||
        straight.value.has_value() != document.value.has_value() ||
        (straight.value && !(*straight.value == *document.value)))
        std::abort();
    if (!straight.value)
        return;
    expectSameWriting(*straight.value, XPCCodableHelpers::encoder());
    expectSameWriting(*straight.value, {.dates = DateForm::secondsSince1970,
                                        .layout = JsonLayout::pretty,
                                        .keys = JsonKeyOrder::added,
                                        .escapesSlashes = true,
                                        .escapesLineSeparators = true});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView input(data, size);
    expectSameReading<LyrewavePlayerState>(input);
    expectSameReading<LastFmPassthroughResponse>(input);
    // A map of texts, and a case with its payload, whose dates are in a form of their own.
    expectSameReading<LastFmCallRequest>(input);
    expectSameReading<HistoryXPCRequest>(input);
    return 0;
}
