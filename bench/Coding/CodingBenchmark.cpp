// Times the JSON coding of message-port payloads with the message port's own coders, each way and by two
// roads: through a document (the value made into a `Json` and that written; the text parsed into a `Json` and
// the value read from that) and straight between the value and its text.
//
//     bench-coding [rounds] [payload]
//
// With a payload's name (state, artwork or passthrough), only that payload runs, so that a profile shows it
// alone.

#include "LyrewaveKit/LastFm/LastFmPassthroughResponse.h"
#include "LyrewaveKit/Player/Model/LyrewavePlayerState.h"
#include "LyrewaveKit/Player/Model/XPCCodableHelpers.h"
#include "bench/RoundTrip/BareRoundTrip.h"
#include "bench/Samples/SampleState.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace lyrewave;
using bench::Figures;

std::string_view only;

/// A cached Last.fm answer as the passthrough relays it: its body as Base64 in `data`.
LastFmPassthroughResponse passthroughWith(std::size_t bodyBytes) {
    std::string body = R"({"artist":{"name":"Cher","bio":")";
    body.resize(bodyBytes - 3, 'b');
    return LastFmPassthroughResponse::success("bench-1", toBytes(body + "\"}}"));
}

JsonStyle styleOf(const JsonEncoder& encoder) {
    return {.layout = encoder.layout,
            .keys = encoder.keys,
            .escapesSlashes = encoder.escapesSlashes,
            .escapesLineSeparators = encoder.escapesLineSeparators};
}

/// Keeps the compiler from dropping work whose result nobody looks at.
template <class T>
void keep(const T& value) {
    asm volatile("" : : "r"(&value) : "memory");
}

template <class T>
void report(std::string_view name, const char* label, const T& value, int rounds) {
    if (!only.empty() && only != name)
        return;
    const JsonEncoder& encoder = XPCCodableHelpers::encoder();
    const JsonDecoder& decoder = XPCCodableHelpers::decoder();
    const Bytes text = encoder.encode(value);
    if (encoder.toJson(value).serialize(styleOf(encoder)) != text || decoder.decode<T>(text) != value ||
        decoder.fromJson<T>(Json::parse(text)) != value) {
        std::fprintf(stderr, "%s: the two roads disagree\n", label);
        std::exit(1);
    }
    const Figures encodeDocument =
        bench::measure(rounds, [&] { keep(encoder.toJson(value).serialize(styleOf(encoder))); });
    const Figures encodeDirect = bench::measure(rounds, [&] { keep(encoder.encode(value)); });
    const Figures decodeDocument =
        bench::measure(rounds, [&] { keep(decoder.fromJson<T>(Json::parse(text))); });
    const Figures decodeDirect = bench::measure(rounds, [&] { keep(decoder.decode<T>(text)); });
    std::printf("%-28s %9zu   %8.2f (%8.2f) %8.2f (%8.2f)   %8.2f (%8.2f) %8.2f (%8.2f)\n", label,
                text.size(), encodeDocument.median, encodeDocument.p90, encodeDirect.median, encodeDirect.p90,
                decodeDocument.median, decodeDocument.p90, decodeDirect.median, decodeDirect.p90);
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 2000;
    only = argc > 2 ? argv[2] : "";
    const int largeRounds = std::max(20, rounds / 20);
    std::printf("the message port's JSON, median (p90) in us: through a document, and straight\n");
    std::printf("%-28s %9s   %-19s %-19s   %-19s %-19s\n", "payload", "bytes", "encode: document", "direct",
                "decode: document", "direct");
    report("state", "state without artwork", bench::sampleState(0), rounds);
    report("artwork", "state with 1 MB of artwork", bench::sampleState(1 << 20), largeRounds);
    report("passthrough", "passthrough, 1 KiB body", passthroughWith(1024), rounds);
    report("passthrough", "passthrough, 64 KiB body", passthroughWith(64 * 1024), largeRounds);
}
