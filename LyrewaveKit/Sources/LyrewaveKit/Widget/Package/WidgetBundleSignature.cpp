/*
 * Decodes a bundle's signature record and rebuilds from its fields the text that was signed.
 */
#include "LyrewaveKit/Widget/Package/WidgetBundleSignature.h"

#include "Platform/Coding/Coding.h"

namespace lyrewave {

WidgetBundleSignature WidgetBundleSignature::decode(ByteView json) {
    return JsonDecoder{}.decode<WidgetBundleSignature>(json);
}

Bytes WidgetBundleSignature::signedMessage() const {
    std::string message =
        "lyrewave-bundle-sig\n" + std::to_string(version) + '\n' + algorithm + '\n' + authorPublicKey + '\n';
    // Entries go in as listed, without sorting, and `signature` itself stays out of the message.
    for (const FileEntry& file : files)
        message += file.sha256 + "  " + file.path + '\n';
    return Bytes(message.begin(), message.end());
}

} // namespace lyrewave
