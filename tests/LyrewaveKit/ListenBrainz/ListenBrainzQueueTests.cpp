/*
 * Checks the queue of pending listens in memory, in its file, and after the process writing that
 * file was killed. Changes take effect in memory at once, while writes finish later, so a test
 * awaits `flush` before it reads the file. The fixture keeps the queues it hands out and flushes
 * them at the end. Some tests write the file by hand to control what is loaded, and others run the
 * program `listen-writer` as a child, kill it and check what it left.
 */
#include "LyrewaveKit/ListenBrainz/ListenBrainzQueue.h"
#include "Platform/Coding/Coding.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <cmath>
#include <csignal>
#include <random>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

using Outcome = ListenBrainzQueue::FailureOutcome;
using enum ListenBrainzQueue::FailureOutcome::Kind;

// The number is in seconds after the earliest time that may be submitted, so 0 and above are
// accepted, and -1 makes a listen that the queue refuses.
ListenBrainzListen listen(std::int64_t number) {
    return {.track = {.title = "listen " + std::to_string(number), .artist = "Artist"},
            .listenedAt = ListenBrainzSubmission::minimumListenedAt + static_cast<double>(number)};
}

std::vector<std::string> titles(const std::vector<PendingListen>& entries) {
    std::vector<std::string> result;
    for (const PendingListen& entry : entries)
        result.push_back(entry.listen.track.title);
    return result;
}

/// The entries that the file holds, read as another process would.
std::vector<PendingListen> stored(const Path& file) {
    // Bypasses the queue, so it shows what was really written and not what is in memory.
    return JsonDecoder{}.decode<std::vector<PendingListen>>(Files::read(file));
}

// One entry as JSON text. `rest` is put in behind the listen and must begin with a comma unless it
// is empty, which leaves out the failure count. The time is in seconds since 2001.
std::string entryText(std::string_view id, std::string_view rest = R"(,"failureCount":0)") {
    return std::string(R"({"id":")") + std::string(id) +
           R"(","listen":{"track":{"title":"t","artist":"a"},"listenedAt":700000000})" + std::string(rest) +
           "}";
}

constexpr std::string_view someID = "0A6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D";

// Gives each test the paths of the queue's file and of the copy kept when that file is unreadable.
// Queues made with `queueIn` stay alive until the test ends.
class ListenBrainzQueueTest : public testing::Test {
protected:
    /// A queue whose writes end with the test, before its folder goes.
    ListenBrainzQueue& queueIn(const Path& path) {
        // Each queue has its own allocation, so references handed out earlier stay valid when the
        // vector grows.
        return *queues_.emplace_back(std::make_unique<ListenBrainzQueue>(path));
    }

    void TearDown() override {
        // A write still under way could otherwise reach into a folder that is already being
        // removed.
        for (const auto& queue : queues_)
            await(queue->flush());
    }

    Path file = scratchFolder() / "pending_listens.json";
    Path corruptCopy = scratchFolder() / "pending_listens.corrupt.json";

private:
    std::vector<std::unique_ptr<ListenBrainzQueue>> queues_;
};

TEST_F(ListenBrainzQueueTest, LoadsNothingQuietlyWhenThereIsNoFile) {
    ListenBrainzQueue& queue = queueIn(file);
    queue.enqueue(listen(1));
    // Loading replaces the list in memory: the listen queued just before is no longer counted. A
    // missing file is normal on a first start, so nothing is logged or moved.
    queue.loadFromDisk();
    EXPECT_EQ(queue.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(corruptCopy));
    EXPECT_TRUE(logLines().empty()) << logLines().front();
}

TEST_F(ListenBrainzQueueTest, MovesAnUnreadableFileAsideAndStartsEmpty) {
    // The second and third texts are valid JSON but do not decode: one entry has no `id`, the
    // other names an unknown player. Entries are not skipped one by one; a bad one makes the whole
    // file unreadable.
    const std::string_view unreadable[] = {
        "not json",
        R"([{"listen":{"track":{"title":"t","artist":"a"},"listenedAt":0}}])",
        R"([{"id":"0A6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D","listen":{"track":{"title":"t","artist":"a","player":"x"},"listenedAt":0}}])",
    };
    for (const std::string_view text : unreadable) {
        writeFile(file, text);
        ListenBrainzQueue& queue = queueIn(file);
        queue.loadFromDisk();
        EXPECT_EQ(queue.count(), 0);
        // The file is moved and not copied, so the next load finds no file instead of the same
        // unreadable one.
        EXPECT_FALSE(std::filesystem::exists(file));
        // The newest unreadable file replaces the copy of an older one.
        EXPECT_EQ(readFile(corruptCopy), text);
    }
    EXPECT_EQ(logCount("Pending listens unreadable, moving aside: "), 3U);
}

TEST_F(ListenBrainzQueueTest, ReadsAMissingCountAsNoneAndKeepsWhatTheFileHolds) {
    // The first entry has neither a failure count nor a history track, and the second has a null
    // count and an unknown key. Both must load, with the count taken as 0 and the unknown key
    // ignored.
    writeFile(
        file,
        "[" + entryText(someID, "") + "," +
            entryText(
                "1B6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D",
                R"(,"failureCount":null,"historyTrackId":"2C6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D","extra":1)") +
            "]");
    ListenBrainzQueue& queue = queueIn(file);
    queue.loadFromDisk();
    const auto entries = queue.peek(10);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].failureCount, 0);
    EXPECT_EQ(entries[0].historyTrackId, std::nullopt);
    EXPECT_EQ(entries[1].historyTrackId, UUID::parse("2C6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D"));
    // Times in the file count from 2001, not from 1970 as in a submission body.
    EXPECT_EQ(entries[0].listen.listenedAt, Date::since2001(700'000'000));
    EXPECT_TRUE(logged("Loaded 2 pending listens"));
}

TEST_F(ListenBrainzQueueTest, RefusesListensThatCouldNeverBeSent) {
    ListenBrainzQueue& queue = queueIn(file);
    ListenBrainzListen blank = listen(1);
    // One listen is refused for its blank title, the other for lying one second before the
    // earliest time.
    blank.track.title = " \n";
    queue.enqueue(blank);
    queue.enqueue(listen(-1));
    // Any write that had been started would be done after this, so the missing file shows that a
    // refused listen causes none.
    await(queue.flush());
    EXPECT_EQ(queue.count(), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(logCount("Not queueing an unsubmittable listen"), 2U);
}

TEST_F(ListenBrainzQueueTest, DropsExactlyTheOldestBeyondItsSize) {
    ListenBrainzQueue& queue = queueIn(file);
    // The bound is inclusive, so this queues one listen more than fits, and "listen 0" is the one
    // dropped.
    for (std::int64_t number = 0; number <= ListenBrainzQueue::maxQueueSize; ++number)
        queue.enqueue(listen(number));
    EXPECT_EQ(queue.count(), ListenBrainzQueue::maxQueueSize);
    EXPECT_EQ(titles(queue.peek(1)), std::vector<std::string>{"listen 1"});
    EXPECT_EQ(logCount("Queue full, dropped 1 oldest listen(s)"), 1U);

    // A longer file keeps its length until the next listen comes. The queue's own writes end first, so
    // that none of them replaces it.
    await(queue.flush());
    // Starts from "listen 1" to "listen 10000" and adds five more, 10005 in all. Loading keeps
    // them. The next listen makes 10006, so the six oldest go, "listen 1" to "listen 6", and
    // "listen 7" is first.
    std::vector<PendingListen> longer = queue.peek(ListenBrainzQueue::maxQueueSize);
    for (std::int64_t number = 0; number < 5; ++number)
        longer.push_back({.id = UUID::random(), .listen = listen(20'000 + number)});
    Files::writeAtomically(file, JsonEncoder{}.encode(longer));
    queue.loadFromDisk();
    EXPECT_EQ(queue.count(), 10'005);
    queue.enqueue(listen(30'000));
    EXPECT_EQ(queue.count(), ListenBrainzQueue::maxQueueSize);
    EXPECT_EQ(titles(queue.peek(1)), std::vector<std::string>{"listen 7"});
    EXPECT_TRUE(logged("Queue full, dropped 6 oldest listen(s)"));
}

TEST_F(ListenBrainzQueueTest, GivesUpOnAListenAtItsFifthRejection) {
    ListenBrainzQueue& queue = queueIn(file);
    queue.enqueue(listen(1));
    const UUID id = queue.peek(1).front().id;
    // Rejections 1 to 4 keep the listen and report the count so far; the fifth removes it.
    for (std::int64_t attempts = 1; attempts < 5; ++attempts)
        EXPECT_EQ(queue.recordFailure(id), (Outcome{retained, attempts}));
    EXPECT_EQ(queue.recordFailure(id), Outcome{dropped});
    EXPECT_EQ(queue.count(), 0);
    EXPECT_TRUE(logged("Giving up on a listen after 5 rejections"));
    // The listen is gone by now, so its identifier is reported as missing and nothing else
    // changes.
    EXPECT_EQ(queue.recordFailure(id), Outcome{missing});
}

TEST_F(ListenBrainzQueueTest, NeitherAHugeCountNorAHugeTimeInTheFileBlocksTheQueue) {
    // Adding one to the largest 64-bit count would overflow. The log must show this same number,
    // so the count stops there instead of turning negative, which would keep the listen for ever.
    const std::string maximum = std::to_string(std::numeric_limits<std::int64_t>::max());
    writeFile(
        file,
        "[" + entryText(someID, R"(,"failureCount":)" + maximum) + "," +
            entryText("1B6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D", R"(,"failureCount":7)") + "," +
            R"({"id":"2C6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D","listen":{"track":{"title":"t","artist":"a"},"listenedAt":1e300}})" +
            "]");
    ListenBrainzQueue& queue = queueIn(file);
    queue.loadFromDisk();
    // Loading does not judge the entries: counts past the limit and a time of 1e300 are kept until
    // something acts on them.
    ASSERT_EQ(queue.count(), 3);
    EXPECT_EQ(queue.recordFailure(*UUID::parse(someID)), Outcome{dropped});
    EXPECT_TRUE(logged("Giving up on a listen after " + maximum + " rejections"));
    // A count of 7 is already past the limit of 5; the next rejection makes it 8 and removes the
    // listen, so the limit is a threshold and not an exact match.
    EXPECT_EQ(queue.recordFailure(*UUID::parse("1B6E2A4F-5C6B-4E43-9E4B-0E8E3B1A2C3D")), Outcome{dropped});
    EXPECT_TRUE(logged("Giving up on a listen after 8 rejections"));

    queue.enqueue(listen(1));
    await(queue.flush());
    // The entry with the huge time and the new listen: a time that cannot be submitted does not
    // stop the list from being written.
    EXPECT_EQ(stored(file).size(), 2U);
}

TEST_F(ListenBrainzQueueTest, StoresADurationThatIsNotANumberAsAbsent) {
    ListenBrainzQueue& queue = queueIn(file);
    ListenBrainzListen odd = listen(1);
    // JSON has no way to write NaN. Were it to make the encoding fail, the whole list would stay
    // unwritten, which is why a second, ordinary listen is queued behind it.
    odd.track.duration = NAN;
    queue.enqueue(odd);
    queue.enqueue(listen(2));
    await(queue.flush());
    const auto entries = stored(file);
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[0].listen.track.duration, std::nullopt);
}

TEST_F(ListenBrainzQueueTest, RemovesByIdentifierAndWritesOnlyWhenAsked) {
    ListenBrainzQueue& queue = queueIn(file);
    for (std::int64_t number = 0; number < 4; ++number)
        queue.enqueue(listen(number));
    const auto entries = queue.peek(4);
    // The random identifier matches no entry and is ignored, while the two others are still
    // removed.
    queue.remove({entries[1].id, entries[3].id, UUID::random()});
    EXPECT_EQ(titles(queue.peek(10)), (std::vector<std::string>{"listen 0", "listen 2"}));
    // A negative limit is treated like 0 and gives an empty list.
    EXPECT_TRUE(queue.peek(-3).empty());
    EXPECT_TRUE(queue.peek(0).empty());
    await(queue.flush());
    EXPECT_EQ(titles(stored(file)), (std::vector<std::string>{"listen 0", "listen 2"}));

    // An empty set writes nothing: the file stays as another process left it.
    writeFile(file, "[]");
    // Had this written, the flush would have put the two queued listens back in place of the empty
    // list.
    queue.remove({});
    await(queue.flush());
    EXPECT_EQ(readFile(file), "[]");
    // Identifiers of which none is queued still write the whole list.
    queue.remove({UUID::random()});
    await(queue.flush());
    // The file held an empty list, so finding two entries shows that it was written again.
    EXPECT_EQ(stored(file).size(), 2U);

    // Clearing writes an empty list and does not delete the file, which `stored` could not read
    // otherwise.
    queue.clear();
    await(queue.flush());
    EXPECT_TRUE(stored(file).empty());
}

TEST_F(ListenBrainzQueueTest, KeepsItsFilePrivateAndWrittenInOneStep) {
    const auto queue = ListenBrainzQueue::live();
    const Path folder = Folders::data() / "Lyrewave";
    EXPECT_EQ(queue->file(), folder / "pending_listens.json");
    queue->enqueue(listen(1));
    // This queue does not come from `queueIn`, so `TearDown` does not wait for it and the test has
    // to.
    await(queue->flush());
    // The keyword `struct` is needed because the function `stat` hides the type of the same name.
    struct stat status{};
    ASSERT_EQ(stat(folder.c_str(), &status), 0);
    // The mask leaves just the permission bits: 0700 for the folder and 0600 for the file, so
    // nobody but the owner can read the listens.
    EXPECT_EQ(status.st_mode & 0777, 0700U);
    ASSERT_EQ(stat(queue->file().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    // Nothing but the file: no temporary is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
}

TEST_F(ListenBrainzQueueTest, AFlushOutlivesItsQueueAndSeesTheLastChange) {
    // Owned by the test and not by the fixture, because it has to be destroyed while its flush is
    // still outstanding.
    auto queue = std::make_unique<ListenBrainzQueue>(file);
    for (std::int64_t number = 0; number < 500; ++number)
        queue->enqueue(listen(number));
    // Asked for while the queue exists but awaited after it is gone, so the task must not depend
    // on the queue being alive.
    Task<> flush = queue->flush();
    queue.reset();
    await(std::move(flush));
    EXPECT_EQ(stored(file).size(), 500U);
}

TEST_F(ListenBrainzQueueTest, AKilledWriterAlwaysLeavesAPrefixOfItsListensReachingItsLastFlush) {
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 20; ++round) {
        // Each round starts without a file, so its titles have to begin at "listen 0" again.
        std::filesystem::remove(file);
        const int every = std::uniform_int_distribution(1, 50)(random);
        const int flushes = std::uniform_int_distribution(1, 40)(random);
        ChildProcess writer(
            {built("bin/listen-writer").string(), file.string(), "100000", std::to_string(every)});
        // With 7 listens between flushes and 3 flushes, this waits for "flushed 21". The line
        // break keeps "flushed 21" from matching the start of "flushed 210".
        ASSERT_TRUE(writer.waitForOutput("flushed " + std::to_string(flushes * every) + "\n"));
        writer.signal(SIGKILL);
        writer.wait();

        // More flushes may have been reported between the awaited line and the kill, so the output
        // is read to its end and the last number counts.
        std::int64_t lastFlushed = 0;
        std::istringstream lines(writer.output());
        for (std::string word; lines >> word >> lastFlushed;) {
        }
        const auto entries = stored(file);
        // The file may hold more than was reported, as later writes can finish before the kill,
        // but not fewer. The loop below checks that there is no gap and that the order is kept.
        ASSERT_GE(static_cast<std::int64_t>(entries.size()), lastFlushed) << "round " << round;
        for (std::size_t index = 0; index < entries.size(); ++index)
            ASSERT_EQ(entries[index].listen.track.title, "listen " + std::to_string(index))
                << "round " << round;
    }
}

/// The hidden temporaries in the folder, whichever file they were for.
std::vector<Path> temporariesIn(const Path& folder) {
    // A temporary is recognised by its name alone: a leading dot and the ending ".tmp".
    std::vector<Path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (const std::string name = entry.path().filename().string();
            name.starts_with('.') && name.ends_with(".tmp"))
            found.push_back(entry.path());
    return found;
}

TEST_F(ListenBrainzQueueTest, AHundredKillsLeaveNoCopyOfTheListensAndLoseNoFlushedOne) {
    std::mt19937 random(std::random_device{}());
    const Path folder = file.parent_path();
    constexpr int every = 3;
    // The last number that a writer reported as flushed. It carries over from round to round and
    // is the least that the next writer has to load.
    std::int64_t flushed = 0;
    std::size_t leftBehind = 0;
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Has to be counted before the next writer starts, because loading removes what the last
        // kill left behind.
        leftBehind += temporariesIn(folder).size();
        // Each writer first loads what the ones before it left, and goes on from there.
        ChildProcess writer(
            {built("bin/listen-writer").string(), file.string(), "resume", std::to_string(every)});
        const std::string loaded = writer.firstLine();
        ASSERT_TRUE(loaded.starts_with("loaded ")) << loaded;
        // Skips the seven characters of "loaded " to reach the number.
        const std::int64_t start = std::stoll(loaded.substr(7));
        // A smaller number would mean that a listen reported as flushed was lost in the last kill.
        ASSERT_GE(start, flushed);
        // Killed while its writes go on: every other time or so once one of them has its temporary, else
        // at whatever point of one it has reached a few flushes on.
        if (std::bernoulli_distribution(0.5)(random)) {
            ASSERT_TRUE(waitUntil([&] { return !temporariesIn(folder).empty(); }));
        } else {
            // If the writer loaded 30 listens and 2 flushes are drawn, this waits for "flushed
            // 36".
            const int flushes = std::uniform_int_distribution(1, 3)(random);
            ASSERT_TRUE(writer.waitForOutput("flushed " + std::to_string(start + flushes * every) + "\n"));
        }
        writer.signal(SIGKILL);
        writer.wait();
        // The output also holds the line with the loaded number, so only a number behind the word
        // "flushed" is taken. A writer killed before its first flush leaves the earlier value in
        // place.
        std::istringstream lines(writer.output());
        for (std::string word; lines >> word;)
            if (word == "flushed")
                lines >> flushed;
    }
    // The kills did leave copies for the loads to remove.
    EXPECT_GT(leftBehind, 0U);

    // The last kill has no later writer to clean up after it, so this load has to remove its
    // temporary.
    ListenBrainzQueue& queue = queueIn(file);
    queue.loadFromDisk();
    EXPECT_THAT(temporariesIn(folder), testing::IsEmpty());
    const std::vector<PendingListen> entries = queue.peek(ListenBrainzQueue::maxQueueSize);
    ASSERT_GE(static_cast<std::int64_t>(entries.size()), flushed);
    // Each writer goes on numbering where the loaded list ends, so the titles must run without a
    // gap or a repeat across the hundred kills.
    for (std::size_t index = 0; index < entries.size(); ++index)
        ASSERT_EQ(entries[index].listen.track.title, "listen " + std::to_string(index));
}

TEST_F(ListenBrainzQueueTest, AListenWithAnOddDurationKeepsTheNextOnesOnDisk) {
    ChildProcess writer({built("bin/listen-writer").string(), file.string(), "odd-duration"});
    // The kill follows the reported flush, so the listens cannot owe their place on disk to an
    // orderly exit. All 11 must load, the one with the odd duration and those queued after it.
    ASSERT_TRUE(writer.waitForOutput("flushed 11\n"));
    writer.signal(SIGKILL);
    writer.wait();
    ListenBrainzQueue& queue = queueIn(file);
    queue.loadFromDisk();
    EXPECT_EQ(queue.count(), 11);
}

} // namespace
} // namespace lyrewave::test
