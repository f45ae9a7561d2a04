// Reads any bytes as a widget's settings schema: it either refuses them or gives definitions that write back
// and read again as the same text. (A number with a zero fraction may come back as an integer, so the
// written texts are compared, not the values.)

#include "LyrewaveKit/Widget/Package/WidgetSettingsSchema.h"
#include "Platform/Coding/Coding.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    const auto schema = JsonDecoder{}.tryDecode<WidgetSettingsSchema>(ByteView(data, size));
    if (!schema)
        return 0;
    const auto written = JsonEncoder{}.tryEncode(*schema);
    if (!written)
        return 0;
    const auto again = JsonDecoder{}.tryDecode<WidgetSettingsSchema>(*written);
    if (!again || JsonEncoder{}.encode(*again) != *written)
        std::abort();
    return 0;
}
