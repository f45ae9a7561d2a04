/*
 * Writes requests into one byte stream and checks that RequestReader cuts them out again, whatever
 * the size of the pieces in which the stream arrives. The reader is fed with append and then
 * emptied with next, which gives nothing while the request at the front is incomplete.
 */
#include "Platform/MessagePort/MessageFraming.h"

#include <gmock/gmock.h>

namespace lyrewave::test {
namespace {

using MessageFraming::Request;
using MessageFraming::RequestReader;

// Nothing separates one request from the next, so the length in the header is all the reader has
// to find the boundary.
Bytes framed(const std::vector<Request>& requests) {
    Bytes stream;
    for (const Request& request : requests) {
        const auto header = MessageFraming::requestHeader(request.identifier, request.wantsReply,
                                                          static_cast<std::uint32_t>(request.data.size()));
        stream.insert(stream.end(), header.begin(), header.end());
        stream.insert(stream.end(), request.data.begin(), request.data.end());
    }
    return stream;
}

TEST(MessageFraming, CutsAStreamIntoItsRequestsHoweverItArrives) {
    // Many small requests, a large one among them, and small ones again behind it.
    std::vector<Request> requests;
    // Data lengths run from 0 to 4 and every third request wants a reply: index 7 carries two
    // bytes of 7 and wants none.
    for (int index = 0; index < 3000; ++index)
        requests.push_back({index, index % 3 == 0, Bytes(index % 5, static_cast<std::uint8_t>(index))});
    requests.push_back({7, true, Bytes(600 * 1024, 0x5a)});
    for (int index = 0; index < 100; ++index)
        requests.push_back({-index, false, {}});
    const Bytes stream = framed(requests);

    for (const std::size_t piece : {stream.size(), std::size_t{64 * 1024}, std::size_t{13}, std::size_t{1}}) {
        RequestReader reader;
        std::vector<Request> taken;
        for (std::size_t begin = 0; begin < stream.size(); begin += piece) {
            reader.append(ByteView(stream).subspan(begin, std::min(piece, stream.size() - begin)));
            // One piece may complete no request or thousands, so the reader is drained before the
            // next piece comes.
            while (std::optional<Request> request = reader.next())
                taken.push_back(std::move(*request));
        }
        EXPECT_EQ(taken.size(), requests.size()) << piece;
        // Compared inside EXPECT_TRUE, so that a failure does not print all 3101 requests.
        EXPECT_TRUE(taken == requests) << piece;
        EXPECT_FALSE(reader.isInsideRequest()) << piece;
        // The room that the large request needed is not kept once it has gone.
        EXPECT_LE(reader.heldSize(), 256U * 1024) << piece;
    }
}

TEST(MessageFraming, KnowsWhetherARequestHasBegunAfterOthersWereTaken) {
    const Bytes stream = framed({{1, true, toBytes("one")}, {2, false, toBytes("two")}});
    RequestReader reader;
    // Holds back the last byte, which leaves the first request whole and the second one byte
    // short.
    reader.append(ByteView(stream).first(stream.size() - 1));
    ASSERT_TRUE(reader.next());
    EXPECT_FALSE(reader.next());
    // A stream that ended here would have cut a request off, although next had nothing to give.
    EXPECT_TRUE(reader.isInsideRequest());
    reader.append(ByteView(stream).last(1));
    EXPECT_EQ(reader.next()->data, toBytes("two"));
    EXPECT_FALSE(reader.isInsideRequest());

    // A length above the maximum breaks the stream even behind a good request.
    Bytes bad = framed({{1, false, {}}});
    // No data follows this header, so the announced length alone must cause the refusal.
    const auto header = MessageFraming::requestHeader(2, false, MessageFraming::maximumLength + 1);
    bad.insert(bad.end(), header.begin(), header.end());
    reader.append(bad);
    ASSERT_TRUE(reader.next());
    EXPECT_THROW(static_cast<void>(reader.next()), MessageFraming::ProtocolError);
}

} // namespace
} // namespace lyrewave::test
