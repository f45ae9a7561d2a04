/*
 * Keeps cleaned titles in a map under their normalised titles and mirrors that map to a JSON file.
 * Both operations run as jobs on the serial executor: each loads the file if that is still to be
 * done, then works with a stamp from the shared counter. A store goes on to evict and then save,
 * in that order, so that the file does not keep what was just dropped. The map and the counter are
 * touched only within those jobs, which is why they need no lock.
 */
#include "LyrewaveKit/TitleCleaner/TitleCleanerCache.h"

#include "LyrewaveKit/Family/KitBundle/KitLoggers.h"
#include "Platform/Async/Spawn.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Json.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Text/Normalization.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lyrewave {
namespace {

constexpr Logger logger = KitLoggers::titleCleanerCache;

/// The largest stamp that the file can hold exactly, as its integers are signed.
constexpr auto largestWritableStamp = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());

/// A whole number from 0 to 2^64 - 1, read exactly when it is written as an integer.
std::optional<std::uint64_t> stampOf(const Json& json) {
    if (const auto* integer = json.getIf<std::int64_t>())
        return *integer >= 0 ? std::optional(static_cast<std::uint64_t>(*integer)) : std::nullopt;
    // Tried before the double, which would round: from 2^53 on a double cannot hold every whole
    // number, so 2^53 + 1 would be read as 2^53.
    if (const auto large = json.exactLargeWhole())
        return large;
    // Accepts 3.0 and refuses 1.5. The upper bound is strict because 2^64 itself does not fit, and
    // converting a double out of range is undefined; NaN fails the comparisons.
    if (const auto* number = json.getIf<double>())
        if (*number >= 0 && *number < 0x1p64 && *number == std::trunc(*number))
            return static_cast<std::uint64_t>(*number);
    return std::nullopt;
}

// Nothing when a member is missing or of the wrong kind. The loader then gives up the whole file,
// not just this entry.
std::optional<TitleCleanerCache::Entry> entryOf(const Json& json) {
    const Json* cleaned = json.find("cleaned");
    const Json* lastUsed = json.find("lastUsed");
    if (!cleaned || !lastUsed || !cleaned->getIf<std::string>())
        return std::nullopt;
    const auto stamp = stampOf(*lastUsed);
    if (!stamp)
        return std::nullopt;
    return TitleCleanerCache::Entry{*cleaned->getIf<std::string>(), *stamp};
}

} // namespace

// Leaves `entries_` without a value, which is the mark that the file has not been read yet.
TitleCleanerCache::TitleCleanerCache(std::optional<Path> directory, std::int64_t capacity)
    : fileURL_(directory.value_or(Folders::data() / "Lyrewave") / fileName),
      capacity_(capacity),
      executor_(makeSerialExecutor("pl.brindlemoss.Lyrewave.titleCleanerCache")) {}

Task<std::optional<std::string>> TitleCleanerCache::lookup(std::string title) {
    co_return co_await runOn(executor_, [this, title = std::move(title)]() -> std::optional<std::string> {
        loadOnFirstUse();
        const auto found = entries_->find(Text::nfc(title));
        if (found == entries_->end())
            return std::nullopt;
        // Renumbering inside nextStamp changes stamps but neither adds nor removes entries, so
        // `found` stays valid. The new stamp reaches the file only with the next store.
        found->second.entry.lastUsed = nextStamp();
        return found->second.entry.cleaned;
    });
}

Task<> TitleCleanerCache::store(std::string cleaned, std::string title) {
    co_await runOn(executor_, [this, cleaned = std::move(cleaned), title = std::move(title)] {
        loadOnFirstUse();
        // Taken before the entry goes in, so that a renumbering covers the entries already there
        // and the new one ends up above them.
        const std::uint64_t stamp = nextStamp();
        (*entries_)[Text::nfc(title)] = {.title = title, .entry = {.cleaned = cleaned, .lastUsed = stamp}};
        // The entry just stored has the highest stamp, so it is the last to go and is dropped only
        // when the capacity is 0 or less.
        evictOverflow();
        save();
    });
}

void TitleCleanerCache::loadOnFirstUse() {
    if (entries_)
        return;
    // Set before anything can fail: each early return below leaves an empty cache that counts as
    // loaded, with the counter at 0, and the file is not tried again.
    entries_.emplace();
    const auto bytes = Files::tryRead(fileURL_);
    if (!bytes)
        return;
    // Filled apart from `entries_`, so that a bad entry halfway through leaves no partly loaded
    // map.
    Entries loaded;
    try {
        const Json document = Json::parse(*bytes);
        const auto* members = document.getIf<Json::Object>();
        if (!members)
            return;
        for (const auto& [title, value] : *members) {
            const auto entry = entryOf(value);
            if (!entry)
                return;
            // Of two spellings of one title the more recently used stays.
            auto [slot, isNew] = loaded.try_emplace(Text::nfc(title), Stored{title, *entry});
            if (!isNew && slot->second.entry.lastUsed < entry->lastUsed)
                slot->second = Stored{title, *entry};
        }
    } catch (const JsonError&) {
        return;
    }
    std::uint64_t largest = 0;
    for (const auto& [key, stored] : loaded)
        largest = std::max(largest, stored.entry.lastUsed);
    entries_ = std::move(loaded);
    // Counting resumes from the largest stamp read: after 3, 8 and 5 the next is 9. A stamp beyond
    // the writable range is taken too, and makes the next call of nextStamp renumber.
    tick_ = largest;
}

std::uint64_t TitleCleanerCache::nextStamp() {
    if (tick_ >= largestWritableStamp) {
        // No room left for the next stamp: number the entries anew in the order of their use.
        std::vector<Stored*> byUse;
        for (auto& [key, stored] : *entries_)
            byUse.push_back(&stored);
        // Stamps 7, 40 and 2^63 - 1, for example, become 1, 2 and 3, and the caller gets 4.
        std::ranges::sort(byUse, {}, [](const Stored* stored) { return stored->entry.lastUsed; });
        tick_ = 0;
        for (Stored* stored : byUse)
            stored->entry.lastUsed = ++tick_;
    }
    return ++tick_;
}

void TitleCleanerCache::evictOverflow() {
    // Compares by value across signedness: a negative capacity is less than any size here, where a
    // plain comparison would turn it into a huge number.
    if (!entries_ || std::cmp_less_equal(entries_->size(), capacity_))
        return;
    std::vector<Entries::iterator> byUse;
    byUse.reserve(entries_->size());
    for (auto entry = entries_->begin(); entry != entries_->end(); ++entry)
        byUse.push_back(entry);
    std::ranges::sort(byUse, {}, [](Entries::iterator entry) { return entry->second.entry.lastUsed; });
    // Five entries and a capacity of 3 give an excess of 2, so the two lowest stamps go. A
    // negative capacity counts as 0 and empties the map.
    const std::size_t excess =
        entries_->size() - static_cast<std::size_t>(std::max<std::int64_t>(capacity_, 0));
    // Erasing from an unordered_map invalidates only the iterator erased, so the others in `byUse`
    // can still be used.
    for (std::size_t index = 0; index < excess; ++index)
        entries_->erase(byUse[index]);
}

void TitleCleanerCache::save() const {
    if (!entries_)
        return;
    try {
        Json::Object members;
        std::size_t unwritable = 0;
        for (const auto& [key, stored] : *entries_) {
            // Counted rather than logged one by one, so that a save reports them in one line and
            // still writes the rest.
            if (!Text::isValidUTF8(stored.title) || !Text::isValidUTF8(stored.entry.cleaned)) {
                ++unwritable;
                continue;
            }
            // The name is the raw spelling; loading normalises it again and arrives at the same
            // key. The cast keeps the value because a save follows a call of nextStamp, which has
            // already renumbered any larger stamps.
            members.insert_or_assign(
                stored.title, Json::Object{{"cleaned", stored.entry.cleaned},
                                           {"lastUsed", static_cast<std::int64_t>(stored.entry.lastUsed)}});
        }
        if (unwritable > 0)
            logger.error(
                "Failed to save title cleaner cache: %s",
                std::string_view("a title or cleaned title that is not UTF-8 is kept in memory only"));
        const Bytes encoded = Json(std::move(members)).serialize();
        Files::createDirectories(fileURL_.parent_path(), 0700);
        Files::writeAtomically(fileURL_, encoded, 0600);
    } catch (const std::exception& error) {
        logger.error("Failed to save title cleaner cache: %s", std::string_view(error.what()));
    }
}

} // namespace lyrewave
