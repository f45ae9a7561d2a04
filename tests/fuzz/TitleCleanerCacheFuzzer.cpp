// Reads any bytes as the title cleaner's cache file. Whatever the file holds, the cache answers each of its
// titles the same under any canonically equivalent spelling; a store rewrites the file as the documented
// object of at most the capacity's entries, the stored title among them with the newest stamp; and a cache
// that reads that file afterwards answers the new title and every kept title as the first did.
//
// Input: one byte that sets the capacity (1 to 8, so that a few entries overflow it), then the file.

#include "LyrewaveKit/TitleCleaner/TitleCleanerCache.h"
#include "Platform/Coding/Json.h"
#include "Platform/Files/Files.h"
#include "Platform/Text/Normalization.h"
#include "tests/fuzz/Support/FuzzInput.h"
#include "tests/support/Waiting.h"

#include <cstdlib>
#include <map>

namespace {

using namespace lyrewave;

using FuzzInput::check;

std::optional<Json::Object> membersOf(ByteView bytes) {
    try {
        Json document = Json::parse(bytes);
        if (auto* members = document.getIf<Json::Object>())
            return std::move(*members);
    } catch (const JsonError&) {
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::ignore = FuzzInput::privateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::int64_t capacity = 1 + data[0] % 8;
    const ByteView content(data + 1, size - 1);
    const Path folder = FuzzInput::emptyFolder("Lyrewave");
    const Path file = folder / TitleCleanerCache::fileName;
    FuzzInput::write(file, content);

    std::map<std::string, std::optional<std::string>> answers;
    {
        TitleCleanerCache cache(folder, capacity);
        for (const auto& [title, entry] : membersOf(content).value_or(Json::Object{})) {
            const auto answer = test::await(cache.lookup(title));
            if (answer)
                check(test::await(cache.lookup(Text::nfc(title))) == answer);
            answers.emplace(title, answer);
        }
        // Looking up writes nothing.
        check(Files::read(file) == Bytes(content.begin(), content.end()));
        test::await(cache.store("cleaned", "fuzzed title"));
    }

    const auto written = membersOf(Files::read(file));
    check(written.has_value() && std::ssize(*written) <= capacity);
    std::uint64_t newest = 0;
    for (const auto& [title, entry] : *written) {
        const Json* cleaned = entry.find("cleaned");
        const Json* lastUsed = entry.find("lastUsed");
        check(entry.getIf<Json::Object>()->size() == 2 && cleaned && cleaned->getIf<std::string>());
        check(lastUsed && lastUsed->getIf<std::int64_t>() && *lastUsed->getIf<std::int64_t>() >= 0);
        if (title != "fuzzed title")
            newest = std::max(newest, static_cast<std::uint64_t>(*lastUsed->getIf<std::int64_t>()));
    }
    const auto stored = written->find("fuzzed title");
    check(stored != written->end() && *stored->second.find("cleaned") == Json("cleaned"));
    check(static_cast<std::uint64_t>(*stored->second.find("lastUsed")->getIf<std::int64_t>()) > newest);

    TitleCleanerCache again(folder, capacity);
    check(test::await(again.lookup("fuzzed title")) == "cleaned");
    for (const auto& [title, answer] : answers)
        if (answer && title != "fuzzed title" && written->contains(title))
            check(test::await(again.lookup(title)) == answer);
    return 0;
}
