/*
 * Checks which signed widget bundles are accepted and with which words the others are refused.
 * Most tests start from a bundle that the fixture writes and signs, change it on disk or sign an
 * altered file list, and compare the text from the package handler's validation with the expected
 * one. The table tests give each case a new folder, so that no change carries over to the next.
 * The last two tests call the verifiers directly, for path lookup and for the encoding of keys and
 * signatures.
 */
#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureError.h"
#include "LyrewaveKit/Widget/Library/WidgetBundleSignatureVerifier.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageError.h"
#include "LyrewaveKit/Widget/Library/WidgetPackageHandler.h"
#include "LyrewaveKit/Widget/Package/WidgetTrustStore.h"
#include "Platform/Coding/Base64.h"
#include "Platform/Dependencies/Dependencies.h"
#include "SignedBundles.h"
#include "tests/support/Sandbox.h"
#include "tests/support/Waiting.h"

#include <gtest/gtest.h>

#include <functional>

namespace lyrewave::test {
namespace {

namespace fs = std::filesystem;

// Both names show the same accented e: the first holds it as U+00E9 (bytes C3 A9), the second as a
// plain e followed by U+0301 (bytes CC 81). They are equal once normalised but different as file
// names on Linux.
const std::string nfc = "caf\xC3\xA9.html";
const std::string nfd = "cafe\xCC\x81.html";

/// What validation says of the bundle: "valid", or the error's description.
std::string verdict(const Path& bundle) {
    // Validation reports refusal by throwing, so the exception's text becomes the result and one
    // string comparison covers both outcomes.
    try {
        (void)await(WidgetPackageHandler::shared().validate(bundle, std::nullopt));
        return "valid";
    } catch (const std::exception& error) {
        return error.what();
    }
}

// Adds the opening words that these signature failures share. The error for a declared key without
// a signature lacks them, so its case spells out the whole text.
std::string untrusted(std::string_view reason) {
    return "The widget signature could not be verified: " + std::string(reason);
}

class WidgetSignatureTest : public testing::Test {
protected:
    // Declared first, so it is built before the other members and destroyed after them.
    DependencyOverride<WidgetTrustStoreKey> trust{WidgetTrustStore::inMemory()};
    AuthorKey author;
    // A second key, which no manifest here declares. A signature made with it can be correct in
    // itself and still be refused.
    AuthorKey stranger;
    Path root = scratchFolder();
    // A sibling of the bundles, used as a link target. It must stay below root in this list,
    // because members are initialised in the order they are declared.
    Path outside = root / "outside";

    /// A signed bundle of the author's, with a file in a subfolder.
    Path signedBundle(const std::string& name) {
        const Path bundle = root / name;
        writeBundle(
            bundle,
            manifestText("clock", "Clock", "1.0.0", ",\"authorPublicKey\":\"" + author.publicKey() + "\""),
            {{"index.html", "<p>clock</p>"}, {"assets/app.js", "tick()"}, {nfc, "cafe"}});
        // Signing comes last, once the manifest and the files are in place; a file written later
        // would already count as tampering.
        sign(bundle, author);
        return bundle;
    }
};

TEST_F(WidgetSignatureTest, NamesExactlyHowEachTamperedBundleDiffersFromWhatWasSigned) {
    writeBundle(outside, "{}", {{"app.js", "tick()"}, {"evil.js", "steal()"}});
    const std::pair<std::string, std::function<void(const Path&)>> cases[] = {
        {"valid", [](const Path&) {}},
        {untrusted("a file was changed after signing: index.html"),
         [](const Path& b) { writeFile(b / "index.html", "<p>clock!</p>"); }},
        {untrusted("a file is present but not covered by the signature: file set mismatch"),
         [](const Path& b) { writeFile(b / "assets/extra.js", "more()"); }},
        {untrusted("a file is present but not covered by the signature: file set mismatch"),
         [](const Path& b) { writeFile(b / ".hidden", "x"); }},
        {"valid",
         [](const Path& b) { writeFile(b / "._index.html", "x"), writeFile(b / "assets/.DS_Store", "x"); }},
        {untrusted("a signed file is missing from the bundle: assets/app.js"),
         [](const Path& b) { fs::remove(b / "assets/app.js"); }},
        {untrusted("a signed file is missing from the bundle: assets/app.js"),
         [](const Path& b) { fs::rename(b / "assets/app.js", b / "assets/App.js"); }},
        {untrusted("the signature covers a path outside the bundle: assets/app.js"),
         [](const Path& b) {
             // The old file must go first, since a link can't be created over an existing name.
             // The new link leads from assets to index.html, which is inside the bundle, and it is
             // still refused: a signed path may not be a link, wherever it points.
             fs::remove(b / "assets/app.js");
             fs::create_symlink("../index.html", b / "assets/app.js");
         }},
        {untrusted("the signature covers a path outside the bundle: assets/app.js"),
         [this](const Path& b) {
             // The outside folder holds an app.js with the same text, tick(), so comparing
             // contents alone would find no difference. The refusal comes from the linked folder
             // on the way to the file.
             fs::remove_all(b / "assets");
             fs::create_symlink(outside, b / "assets");
         }},
        {"valid", [](const Path& b) { fs::create_symlink("/etc/passwd", b / "unsigned-link"); }},
        // Linux keeps both names; the page could load the unsigned one.
        {untrusted("a file is present but not covered by the signature: file set mismatch"),
         [](const Path& b) { writeFile(b / nfd, "steal()"); }},
        {"valid", [](const Path& b) { fs::rename(b / nfc, b / nfd); }},
        {untrusted("the signature does not match the bundle's contents"),
         [](const Path& b) {
             std::string text = readFile(b / "bundle.sig");
             // The marker, with its quotes and colon, is 13 characters long, so this is the
             // position of the signature's first character.
             const auto at = text.find("\"signature\":\"") + 13;
             // Picks a letter that differs from the present one, so the text changes on every run
             // and still consists of Base64 characters. The failure is then a mismatch and not a
             // malformed file.
             text[at] = text[at] == 'A' ? 'B' : 'A';
             writeFile(b / "bundle.sig", text);
         }},
        {"The widget declares an author key but is not signed",
         [](const Path& b) { fs::remove(b / "bundle.sig"); }},
        {untrusted("the signature file is malformed: unreadable bundle.sig"),
         [](const Path& b) { writeFile(b / "bundle.sig", "{\"version\":1}"); }},
    };
    for (std::size_t index = 0; const auto& [expected, tamper] : cases) {
        const Path bundle = signedBundle("case" + std::to_string(index++));
        tamper(bundle);
        // The index was already raised when the folder was named, so index - 1 gives the number in
        // that name: 0 for case0.
        EXPECT_EQ(verdict(bundle), expected) << index - 1;
    }
}

// Here the altered list is signed again with a real key, so the signature fits the list and the
// refusal must come from the rule that the list breaks.
TEST_F(WidgetSignatureTest, RefusesSignatureFilesThatBreakTheirOwnRules) {
    // Takes the bundle's entries, lets the caller alter them and writes a new signature over the
    // result. Without a key it signs as the author.
    const auto resigned = [this](const Path& bundle, auto change, std::string_view algorithm = "ed25519",
                                 const AuthorKey* key = nullptr) {
        auto entries = signedEntries(bundle);
        change(entries);
        writeSignature(bundle, key ? *key : author, entries, algorithm);
    };
    const auto unchanged = [](auto&) {};
    struct Case {
        std::string expected;
        std::function<void(const Path&)> make;
    };
    // Swapping two entries breaks the order and doubling the first breaks uniqueness, with the
    // same error for both. The name notes..txt is refused although its two dots are not a step to
    // a parent folder.
    const Case cases[] = {
        {untrusted("the signature file is malformed: files not sorted/unique"),
         [&](const Path& b) { resigned(b, [](auto& e) { std::swap(e[0], e[1]); }); }},
        {untrusted("the signature file is malformed: files not sorted/unique"),
         [&](const Path& b) { resigned(b, [](auto& e) { e.insert(e.begin(), e.front()); }); }},
        {untrusted("the signature file is malformed: algo/version"),
         [&](const Path& b) { resigned(b, unchanged, "Ed25519"); }},
        {untrusted("the signature was made by a different author key than the manifest declares"),
         [&](const Path& b) { resigned(b, unchanged, "ed25519", &stranger); }},
        {untrusted("a file was changed after signing: index.html"),
         [&](const Path& b) {
             // Capital hex digits stand for the same digest, but only the lowercase spelling is
             // accepted, so the file is reported as changed.
             resigned(b, [](auto& e) {
                 for (auto& [path, digest] : e)
                     if (path == "index.html")
                         std::ranges::transform(digest, digest.begin(),
                                                [](char c) { return char(std::toupper(c)); });
             });
         }},
        {untrusted("the signature covers a path outside the bundle: notes..txt"),
         [&](const Path& b) { resigned(b, [](auto& e) { e.emplace_back("notes..txt", sha256Hex("")); }); }},
        {untrusted("a file is present but not covered by the signature: file set mismatch"),
         [&](const Path& b) {
             resigned(b, [](auto& e) {
                 for (auto& entry : e)
                     if (entry.first == "index.html")
                         entry.first = "./index.html";
                 // The dot sorts before the letters, so ./index.html belongs at the front. Without
                 // sorting again, the order rule would refuse the list before the odd path is
                 // looked at.
                 std::ranges::sort(e);
             });
         }},
    };
    for (std::size_t index = 0; const Case& test : cases) {
        const Path bundle = signedBundle("rule" + std::to_string(index++));
        test.make(bundle);
        EXPECT_EQ(verdict(bundle), test.expected) << index - 1;
    }

    // No key in the manifest, yet a signature.
    const Path keyless = root / "keyless";
    writeBundle(keyless, manifestText("clock", "Clock", "1.0.0"), {{"index.html", "x"}});
    sign(keyless, author);
    // A manifest without a key is treated like one with another key: the signature has nothing to
    // match.
    EXPECT_EQ(verdict(keyless),
              untrusted("the signature was made by a different author key than the manifest declares"));
}

// A link above the bundle is harmless to the check, unlike a link within it: the path linked/Clock
// leads to real/Clock and its files still count as inside.
TEST_F(WidgetSignatureTest, FindsTheBundleInsideItselfUnderALinkedHome) {
    const Path bundle = signedBundle("real/Clock");
    fs::create_symlink(root / "real", root / "linked");
    EXPECT_EQ(verdict(root / "linked/Clock"), "valid");
}

TEST_F(WidgetSignatureTest, ReadsASignedPathAtItsBytesElseAtItsOnlyTwin) {
    const Path bundle = signedBundle("twins");
    EXPECT_EQ(WidgetBundleSignatureVerifier::signedFile(bundle, nfc), bundle / nfc);
    fs::rename(bundle / nfc, bundle / nfd);
    // With the composed name gone, the decomposed one is the only file with the same normal form,
    // so it is taken.
    EXPECT_EQ(WidgetBundleSignatureVerifier::signedFile(bundle, nfc), bundle / nfd);
    writeFile(bundle / nfc, "other");
    // Both spellings exist again, and the one with exactly the signed bytes wins.
    EXPECT_EQ(WidgetBundleSignatureVerifier::signedFile(bundle, nfc), bundle / nfc);

    // The angstrom sign and A with a combining ring both have the normal form U+00C5.
    writeFile(bundle / "\u212B.html", "one");
    writeFile(bundle / "A\u030A.html", "two");
    // Neither file has the exact bytes of U+00C5 and two share its normal form, so the lookup
    // returns nothing instead of choosing one.
    EXPECT_EQ(WidgetBundleSignatureVerifier::signedFile(bundle, "\u00C5.html"), std::nullopt);
    // The path leads back to a file that exists in this very bundle, but a step to the parent is
    // refused in any case.
    EXPECT_EQ(WidgetBundleSignatureVerifier::signedFile(bundle, "../twins/index.html"), std::nullopt);
}

// One good signature is verified first, so that each later refusal can be put down to the single
// thing changed: a trailing newline, other data or a wrong length.
TEST(WidgetSignatureVerifier, ChecksStrictBase64KeysAndSignatures) {
    const AuthorKey key;
    const std::string message = "feed";
    const Bytes data(message.begin(), message.end());
    const std::string signature = key.sign(message);
    EXPECT_TRUE(WidgetSignatureVerifier::verify(signature, data, key.publicKey()));
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature + "\n", data, key.publicKey()));
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature, data, key.publicKey() + "\n"));
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature, Bytes{'f'}, key.publicKey()));
    const Bytes raw = *Base64::decode(key.publicKey());
    // An Ed25519 public key has 32 bytes. Both 31 bytes and, below, 33 bytes are encoded correctly
    // again, so it is their length that is refused.
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature, data, Base64::encode(ByteView(raw).first(31))));
    Bytes longer = raw;
    longer.push_back(0);
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature, data, Base64::encode(longer)));
    // Four Base64 characters carry three bytes, so what is left still decodes, to 61 bytes where a
    // signature has 64.
    EXPECT_FALSE(WidgetSignatureVerifier::verify(signature.substr(4), data, key.publicKey()));
}

} // namespace
} // namespace lyrewave::test
