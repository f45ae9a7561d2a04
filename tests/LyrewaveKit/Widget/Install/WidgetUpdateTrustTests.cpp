#include "LyrewaveKit/Widget/Install/WidgetInstallError.h"
#include "LyrewaveKit/Widget/Install/WidgetUpdateTrust.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Defaults/Defaults.h"
#include "tests/support/Sandbox.h"
#include "tests/support/SigningKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lyrewave::test {
namespace {

std::string upper(std::string text) {
    std::ranges::transform(text, text.begin(),
                           [](char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; });
    return text;
}

/// "ok" or the error's case name.
std::string outcome(const std::function<void()>& check) {
    try {
        check();
        return "ok";
    } catch (const WidgetInstallError& error) {
        return error.what();
    }
}

TEST(WidgetUpdateTrustTest, DigestIsLowerCaseHexOfSha256) {
    EXPECT_EQ(WidgetUpdateTrust::sha256Hex(asBytes("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(WidgetUpdateTrustTest, AcceptsOnlyTheArchiveTheEntryDescribes) {
    const SigningKey author;
    const SigningKey other;
    const Bytes archive = toBytes("PK\x03\x04 the archive");
    const Bytes otherArchive = toBytes("PK\x03\x04 another archive");
    const std::string digest = WidgetUpdateTrust::sha256Hex(archive);
    const std::string signature = Base64::encode(author.sign(archive));
    const std::string key = Base64::encode(author.publicKey());
    const WidgetDownloadExpectation right{.sha256 = digest,
                                          .signatureBase64 = signature,
                                          .authorPublicKeyBase64 = key,
                                          .expectedManifestID = "com.example.clock",
                                          .expectedManifestVersion = "9.9.9"};
    const auto with = [&](auto change) {
        WidgetDownloadExpectation expectation = right;
        change(expectation);
        return expectation;
    };
    Bytes shortKey = author.publicKey();
    shortKey.pop_back();
    const std::vector<std::tuple<std::string, WidgetDownloadExpectation, std::string>> cases = {
        {"as promised", right, "ok"},
        {"upper-case digest", with([&](auto& e) { e.sha256 = upper(digest); }), "ok"},
        {"digest in white space", with([&](auto& e) { e.sha256 = " \t" + digest + "\r\n"; }), "ok"},
        {"space inside the digest", with([&](auto& e) { e.sha256.insert(10, " "); }), "untrustedPackage"},
        {"algorithm prefix", with([&](auto& e) { e.sha256 = "sha256:" + digest; }), "untrustedPackage"},
        {"another archive's digest",
         with([&](auto& e) { e.sha256 = WidgetUpdateTrust::sha256Hex(otherArchive); }), "untrustedPackage"},
        {"signature with a line break", with([&](auto& e) { e.signatureBase64 += "\n"; }),
         "untrustedPackage"},
        {"signature by another key",
         with([&](auto& e) { e.signatureBase64 = Base64::encode(other.sign(archive)); }), "untrustedPackage"},
        {"signature of another archive",
         with([&](auto& e) { e.signatureBase64 = Base64::encode(author.sign(otherArchive)); }),
         "untrustedPackage"},
        {"signature not Base64", with([&](auto& e) { e.signatureBase64 = "not base64!"; }),
         "untrustedPackage"},
        {"key of 31 bytes", with([&](auto& e) { e.authorPublicKeyBase64 = Base64::encode(shortKey); }),
         "untrustedPackage"},
        {"key not Base64", with([&](auto& e) { e.authorPublicKeyBase64 = key + "\n"; }), "untrustedPackage"},
        {"manifest fields play no part",
         with([&](auto& e) { e.expectedManifestID = "x", e.expectedManifestVersion = "nonsense"; }), "ok"},
    };
    for (const auto& [name, expectation, expected] : cases)
        EXPECT_EQ(outcome([&] { WidgetUpdateTrust::verify(archive, expectation); }), expected) << name;

    // The file check reads the file and applies the same rule; a file that cannot be read is corrupt.
    const Path file = scratchFolder() / "archive.zip";
    writeFile(file, asText(archive));
    EXPECT_EQ(outcome([&] { WidgetUpdateVerifier::verify(file, right); }), "ok");
    EXPECT_EQ(outcome([&] { WidgetUpdateVerifier::verify(file, with([&](auto& e) { e.sha256 = "0"; })); }),
              "untrustedPackage");
    EXPECT_EQ(outcome([&] { WidgetUpdateVerifier::verify(scratchFolder() / "missing.zip", right); }),
              "corruptArchive");
    EXPECT_EQ(outcome([&] { WidgetUpdateVerifier::verify(scratchFolder(), right); }), "corruptArchive");
}

TEST(WidgetUpdateTrustTest, FeedKeyIsTheSharedSetting) {
    EXPECT_EQ(WidgetUpdateTrust::feedPublicKeyBase64(), std::nullopt);
    const SigningKey feed;
    auto shared = Defaults::domain("group.pl.brindlemoss.Lyrewave");
    ASSERT_TRUE(shared);
    shared->set("widgetFeedPublicKey", Base64::encode(feed.publicKey()));
    EXPECT_EQ(WidgetUpdateTrust::feedPublicKeyBase64(), Base64::encode(feed.publicKey()));
}

} // namespace
} // namespace lyrewave::test
