/*
 * Checks, without serving on a port, the rules that both ends of a connection have to share: the
 * message numbers, the frame, the secret's file and the choice of a query slot. A frame is the
 * 32-byte secret followed by the payload; seal() builds it and open() gives the payload back only
 * if the secret matches. regenerate() writes that secret and current() reads it, so the two ends
 * meet through one file in the data folder. The secret's test changes the process's umask and
 * XDG_DATA_HOME, so its steps depend on their order.
 */
#include "LyrewaveKit/KitMessages/MessagePortServer.h"
#include "LyrewaveKit/LockScreen/LockScreenMessages.h"
#include "LyrewaveKit/MessagePort/MessagePortSecret.h"
#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "LyrewaveKit/MessagePort/MessageType.h"
#include "LyrewaveKit/MessagePort/PortClient.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TestLog.h"

#include <gmock/gmock.h>

#include <fstream>

#include <sys/stat.h>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

TEST(MessageType, KnowsItsIdentifiersAndWhichAreQueries) {
    // These numbers travel between processes, so changing one breaks a peer that still uses the
    // old value. A number outside the list has to give nullopt, not an enum value without a name.
    const std::pair<std::int32_t, std::optional<MessageType>> cases[] = {{1, MessageType::requestState},
                                                                         {5, MessageType::requestWidgetData},
                                                                         {10, MessageType::lastFmQuery},
                                                                         {14, MessageType::lockScreenHello},
                                                                         {0, std::nullopt},
                                                                         {6, std::nullopt},
                                                                         {9, std::nullopt},
                                                                         {15, std::nullopt},
                                                                         {-1, std::nullopt}};
    for (const auto& [raw, type] : cases)
        EXPECT_EQ(fromRawValue<MessageType>(raw), type) << raw;
    EXPECT_FALSE(isQuery(MessageType::requestWidgetData));
    EXPECT_TRUE(isQuery(MessageType::lastFmQuery));
    // The five queries are the types 10 to 14.
    EXPECT_EQ(std::ranges::count_if(allCases<MessageType>(), isQuery), 5);
    // Spelled out in full, because another process finds the port by exactly this name.
    EXPECT_EQ(MessagePortServer::queryPortName(0), "group.pl.brindlemoss.Lyrewave.messageport.query.0");
}

TEST(MessagePortServer, ServesEveryTypeOnceOnItsKindOfPort) {
    const MessagePortServer server;
    std::vector<MessageType> types;
    for (const auto& [type, message] : server.servedMessages()) {
        types.push_back(type);
        EXPECT_EQ(message->type(), type);
        // The kind decides the port: queries are served on the query ports, the other types on the
        // main one.
        EXPECT_EQ(message->isQuery(), isQuery(type)) << rawValue(type);
    }
    // Comparing the whole sequence finds a type that is missing, repeated or out of order.
    EXPECT_TRUE(std::ranges::equal(types, allCases<MessageType>()));

    // Two messages that claimed one number would answer each other's.
    const std::function<Task<LockScreenAddOnConfiguration>(LockScreenAddOnHello)> none;
    std::vector<std::unique_ptr<ServedMessage>> twice;
    twice.push_back(served(LockScreenMessages::hello, none));
    twice.push_back(served(LockScreenMessages::hello, none));
    // The constructor itself refuses the repeated number, so such a list can't be served at all.
    EXPECT_THROW(PortServer{std::move(twice)}, std::logic_error);
}

TEST(MessagePortWire, OpensOnlyFramesThatCarryTheExpectedSecret) {
    const Bytes secret(32, 7);
    // Cuts the secret to the given size or pads it with 'p': frame(31) lacks the last secret byte,
    // and frame(35) is the secret followed by "ppp". With a position given, one bit of that byte
    // is flipped.
    const auto frame = [&](std::size_t size, std::optional<std::size_t> changed = std::nullopt) {
        Bytes bytes(secret);
        bytes.resize(size, 'p');
        if (changed)
            bytes[*changed] ^= 1;
        return bytes;
    };
    // A frame of just the secret is valid and has an empty payload, which differs from nullopt,
    // the answer to a refused frame.
    EXPECT_EQ(MessagePortWire::open(frame(32), secret), Bytes());
    EXPECT_EQ(MessagePortWire::open(frame(35), secret), toBytes("ppp"));
    // Too short by one, wrong in the first and in the last byte of the secret, and no frame at
    // all. The two positions show that the comparison reaches both ends.
    for (const std::optional<Bytes>& refused : {std::optional(frame(31)), std::optional(frame(40, 0)),
                                                std::optional(frame(40, 31)), std::optional<Bytes>()})
        EXPECT_EQ(MessagePortWire::open(refused, secret), std::nullopt);
    // The 31 bytes would match the start of the frame, yet a secret of any length but 32 opens
    // nothing.
    for (const std::size_t size : {31, 33})
        EXPECT_EQ(MessagePortWire::open(frame(40), Bytes(size, 7)), std::nullopt) << size;

    EXPECT_EQ(MessagePortWire::seal(std::nullopt, secret), secret);
    EXPECT_EQ(MessagePortWire::seal(toBytes("ppp"), secret), frame(35));
    EXPECT_EQ(MessagePortWire::seal(toBytes("p"), Bytes(33, 7)), std::nullopt);
}

TEST(MessagePortSecret, IsStoredForItsOwnerAloneAndReadOnlyWhenWhole) {
    EXPECT_EQ(MessagePortSecret::current(), std::nullopt);
    ::umask(0);
    // With the umask at 0 nothing is masked off, so the owner-only permissions checked below must
    // come from regenerate() itself.
    const std::optional<Bytes> first = MessagePortSecret::regenerate();
    ::umask(022);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32U);
    EXPECT_EQ(MessagePortSecret::current(), first);
    const Path file = *MessagePortSecret::fileURL();
    EXPECT_EQ(fs::status(file).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // Every read takes the file as it is now: replaced by a new start, rewritten, removed, made anew, or
    // in another folder once the data folder moves.
    const std::optional<Bytes> second = MessagePortSecret::regenerate();
    EXPECT_NE(second, first);
    EXPECT_EQ(MessagePortSecret::current(), second);
    // Empty, one byte short and one byte long: each counts as no secret, and nothing is cut or
    // padded to fit.
    for (const std::size_t size : {0, 31, 33}) {
        writeFile(file, std::string(size, 'x'));
        EXPECT_EQ(MessagePortSecret::current(), std::nullopt) << size;
    }
    writeFile(file, std::string(32, 'y'));
    EXPECT_EQ(MessagePortSecret::current(), toBytes(std::string(32, 'y')));
    fs::remove(file);
    EXPECT_EQ(MessagePortSecret::current(), std::nullopt);
    writeFile(file, std::string(32, 'z'));
    EXPECT_EQ(MessagePortSecret::current(), toBytes(std::string(32, 'z')));
    // Truncating keeps the same file at the same path, and the size ends up the same too. A reader
    // that remembered its content by any of these would still return the 'z' bytes.
    std::ofstream(file, std::ios::trunc) << std::string(32, 'w');
    EXPECT_EQ(MessagePortSecret::current(), toBytes(std::string(32, 'w'))) << "rewritten in place";
    const Path elsewhere = file.parent_path().parent_path() / "elsewhere";
    // Rebuilds the container's folder and file name below the new data folder, so only
    // XDG_DATA_HOME decides which of the two files is read.
    writeFile(elsewhere / file.parent_path().filename() / file.filename(), std::string(32, 'e'));
    ::setenv("XDG_DATA_HOME", elsewhere.c_str(), 1);
    EXPECT_EQ(MessagePortSecret::current(), toBytes(std::string(32, 'e')));
    ::setenv("XDG_DATA_HOME", file.parent_path().parent_path().c_str(), 1);
    EXPECT_EQ(MessagePortSecret::current(), toBytes(std::string(32, 'w')));

    // Where the container should be, there is a file.
    fs::remove_all(file.parent_path());
    // A plain file now has the folder's name, so the folder can't be created. regenerate() has to
    // report that instead of returning a secret nobody else could read.
    writeFile(file.parent_path(), "in the way");
    EXPECT_EQ(MessagePortSecret::regenerate(), std::nullopt);
    EXPECT_TRUE(logged("App Group container unavailable; cannot persist IPC secret"));
}

TEST(PortClient, PicksTheLeastLoadedQuerySlotInTurn) {
    struct Case {
        std::array<int, 4> load;
        std::optional<std::size_t> after;
        std::size_t slot;
    };
    // The lowest load wins, and among equals the search begins after the slot used last. With
    // loads 2, 1, 1, 2 after slot 0, slots 1 and 2 tie and 1 comes first. After slot 3 the turn
    // wraps round to 0. With 3, 3, 0, 3 the load alone decides for 2.
    const Case cases[] = {{{0, 0, 0, 0}, std::nullopt, 0},
                          {{1, 0, 0, 0}, 0, 1},
                          {{0, 0, 0, 0}, 3, 0},
                          {{2, 1, 1, 2}, 0, 1},
                          {{0, 0, 0, 0}, 1, 2},
                          {{3, 3, 0, 3}, 3, 2}};
    for (const auto& [load, after, slot] : cases)
        EXPECT_EQ(PortClient::pickQuerySlot(load, after), slot) << load[0] << load[1] << load[2] << load[3];
}

} // namespace
} // namespace lyrewave::test
