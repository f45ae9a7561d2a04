#pragma once

#include "LyrewaveKit/Widget/Package/WidgetBundleSignature.h"
#include "LyrewaveKit/Widget/Package/WidgetManifest.h"
#include "Platform/Files/FileError.h"

#include <optional>
#include <string>
#include <vector>

/// Proves that a bundle folder is exactly what its author signed in "bundle.sig": the manifest's key, no
/// file changed, missing, added, outside the folder or reached through a link. Reads files on the calling
/// thread; keeps no state.
///
/// Names on disk are bytes, so two files may have names that differ only in Unicode normalisation. Such
/// twins fail as a file-set mismatch, as the signature could cover only one of them; a signed path is read
/// at its exact bytes, else at the one present file whose name has the same normal form C.
namespace lyrewave::WidgetBundleSignatureVerifier {

/// Throws `WidgetBundleSignatureError`, or the `FileError` of a walk that fails midway.
void verify(const Path& bundle, const WidgetManifest& manifest);

/// The present files: every regular file below the bundle, hidden ones included, links and "bundle.sig",
/// ".DS_Store", ".localized" and "._…" left out; relative, in normal form C, in walk order. Empty when
/// the walk cannot start; throws `FileError` when it fails midway.
[[nodiscard]] std::vector<std::string> presentFiles(const Path& bundle);

/// The file that a signed relative path names, by the rule above; none when there is none or more than
/// one.
[[nodiscard]] std::optional<Path> signedFile(const Path& bundle, const std::string& path);

} // namespace lyrewave::WidgetBundleSignatureVerifier

/// The plain Ed25519 check of Base64 texts (strict: no white space, padding where it belongs).
namespace lyrewave::WidgetSignatureVerifier {

/// False for text that does not decode, a key that is not 32 bytes, and a signature that does not verify.
[[nodiscard]] bool verify(std::string_view signatureBase64, ByteView data, std::string_view publicKeyBase64);

} // namespace lyrewave::WidgetSignatureVerifier
