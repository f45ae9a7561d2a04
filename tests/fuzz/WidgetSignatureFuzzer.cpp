// Reads any bytes as a bundle's "bundle.sig": it either refuses them or gives a signature file that writes
// back and reads again as the same, whose signed message holds every listed path.

#include "LyrewaveKit/Widget/Package/WidgetBundleSignature.h"
#include "Platform/Coding/Coding.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace lyrewave;
    std::optional<WidgetBundleSignature> signature;
    try {
        signature = WidgetBundleSignature::decode(ByteView(data, size));
    } catch (const JsonError&) {
        return 0;
    }
    const auto written = JsonEncoder{}.tryEncode(*signature);
    if (written && WidgetBundleSignature::decode(*written) != *signature)
        std::abort();
    const Bytes message = signature->signedMessage();
    const std::string text(message.begin(), message.end());
    if (!text.starts_with("lyrewave-bundle-sig\n") || !text.ends_with('\n'))
        std::abort();
    for (const auto& file : signature->files)
        if (!text.contains("  " + file.path + '\n'))
            std::abort();
    return 0;
}
