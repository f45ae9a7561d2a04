#include "Platform/Pixels/Pixels.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>

namespace lyrewave::pixels {
namespace {

/// Vertical stripes of black and white, `stripe` pixels wide; the fourth byte is left as 255.
[[nodiscard]] Picture stripes(int width, int height, int stripe) {
    Picture picture{.width = width, .height = height, .pixels = {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t value = (x / stripe) % 2 == 0 ? 0 : 255;
            picture.pixels.insert(picture.pixels.end(), {value, value, value, 255});
        }
    return picture;
}

[[nodiscard]] std::uint8_t at(const Picture& picture, int x, int y, int channel = 0) {
    return picture
        .pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + std::size_t(channel)];
}

TEST(BoxBlur, SpreadsAPointEvenlyAndLeavesThePaddingOfItsRowsAlone) {
    // Nine rows of nine pixels, with four bytes of padding after each; one bright pixel in the middle.
    constexpr std::size_t bytesPerLine = 9 * 4 + 4;
    std::vector<std::uint8_t> rows(bytesPerLine * 9, 0);
    for (std::size_t row = 0; row < 9; ++row)
        std::fill_n(rows.begin() + std::ptrdiff_t(row * bytesPerLine + 36), 4, 99);
    std::fill_n(rows.begin() + std::ptrdiff_t(4 * bytesPerLine + 4 * 4), 4, 255);
    boxBlur(rows.data(), 9, 9, bytesPerLine, 1);

    const auto value = [&](int x, int y, std::size_t channel) {
        return int(rows[std::size_t(y) * bytesPerLine + std::size_t(x) * 4 + channel]);
    };
    EXPECT_LT(value(4, 4, 0), 255);
    EXPECT_GT(value(4, 4, 0), value(3, 4, 0));
    for (const auto& [x, y] : {std::pair{3, 4}, {5, 4}, {4, 3}, {4, 5}})
        EXPECT_EQ(value(x, y, 2), value(3, 4, 0))
            << x << "," << y << ": the same in every direction and channel";
    EXPECT_EQ(value(0, 0, 1), 0) << "too far to reach";
    for (std::size_t row = 0; row < 9; ++row)
        EXPECT_EQ(rows[row * bytesPerLine + 36], 99) << "padding of row " << row;
}

TEST(Frost, BlursStripesIntoTheirMeanAndLeavesAnEvenPictureAsItIs) {
    Picture even{.width = 37, .height = 23, .pixels = {}};
    for (int pixel = 0; pixel < 37 * 23; ++pixel)
        even.pixels.insert(even.pixels.end(), {30, 90, 200, 255});
    EXPECT_EQ(frosted(even).pixels, even.pixels) << "no darkened edges, no shifted colour";

    const Picture sharp = stripes(120, 40, 4);
    const Picture blurred = frosted(sharp);
    ASSERT_EQ(blurred.pixels.size(), sharp.pixels.size());
    for (const auto& [x, y] : {std::pair{60, 20}, {61, 20}, {20, 5}, {100, 35}}) {
        EXPECT_NEAR(at(blurred, x, y), 128, 16) << x << "," << y;
        EXPECT_EQ(at(blurred, x, y, 3), 255);
    }

    // A picture of no pixels, or of a size that its bytes belie, comes back as it was.
    EXPECT_TRUE(frosted(Picture{}).pixels.empty());
    const Picture torn{.width = 4, .height = 4, .pixels = std::vector<std::uint8_t>(10, 7)};
    EXPECT_EQ(frosted(torn).pixels, torn.pixels);
}

} // namespace
} // namespace lyrewave::pixels
