/*
 * Holds a downloaded archive against its feed entry, first by digest and then by signature, and
 * ends either mismatch in the same error. The check for a file on disk reads the whole archive
 * into memory and passes the bytes on, so both entry points follow one rule.
 */
#include "LyrewaveKit/Widget/Install/WidgetUpdateTrust.h"

#include "LyrewaveKit/Family/SharedDefaults/SharedDefaults.h"
#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "Platform/Base/Text.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Crypto/Digest.h"
#include "Platform/Crypto/Ed25519.h"
#include "Platform/Files/Files.h"

#include <algorithm>

namespace lyrewave {

namespace {

bool isSpace(char character) {
    return character == ' ' || character == '\t' || character == '\n' || character == '\r' ||
           character == '\v' || character == '\f';
}

// The result is a view into the caller's text, which must outlive it; text of white space alone
// gives an empty view.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

[[noreturn]] void untrusted() {
    throw WidgetInstallError(WidgetInstallError::Kind::untrustedPackage);
}

} // namespace

std::string WidgetUpdateTrust::sha256Hex(ByteView bytes) {
    return Digest::hexadecimal(Digest::sha256(bytes));
}

void WidgetUpdateTrust::verify(ByteView archive, const WidgetDownloadExpectation& expectation) {
    if (!Text::equalIgnoringASCIICase(trimmed(expectation.sha256), sha256Hex(archive)))
        untrusted();
    const auto signature = Base64::decode(expectation.signatureBase64);
    const auto key = Base64::decode(expectation.authorPublicKeyBase64);
    // The tests run left to right: both texts must have decoded before either is dereferenced, and
    // the key must have its 32 bytes before the signature check sees it.
    if (!signature || !key || key->size() != 32 || !Ed25519::verify(*signature, archive, *key))
        untrusted();
}

std::optional<std::string> WidgetUpdateTrust::feedPublicKeyBase64() {
    const auto& defaults = SharedDefaults::shared().defaults();
    // A missing settings suite gives the same answer as an unset key.
    return defaults ? defaults->string("widgetFeedPublicKey") : std::nullopt;
}

void WidgetUpdateVerifier::verify(const Path& archive, const WidgetDownloadExpectation& expectation) {
    const auto bytes = Files::tryRead(archive);
    if (!bytes)
        throw WidgetInstallError(WidgetInstallError::Kind::corruptArchive);
    WidgetUpdateTrust::verify(*bytes, expectation);
}

} // namespace lyrewave
