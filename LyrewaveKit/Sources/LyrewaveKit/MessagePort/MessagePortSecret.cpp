#include "LyrewaveKit/MessagePort/MessagePortSecret.h"

#include "LyrewaveKit/MessagePort/MessagePortWire.h"
#include "Platform/Base/Random.h"
#include "Platform/Files/Files.h"
#include "Platform/Files/Folders.h"
#include "Platform/Log/Logger.h"

namespace lyrewave::MessagePortSecret {
namespace {

constexpr Logger logger("LyrewaveKit", "MessagePortSecret");

constexpr std::string_view groupIdentifier = "group.pl.brindlemoss.Lyrewave";

} // namespace

std::optional<Path> fileURL() {
    std::optional<Path> container = Folders::groupContainer(groupIdentifier);
    if (!container)
        return std::nullopt;
    return *container / "ipc-secret";
}

std::optional<Bytes> current() {
    const std::optional<Path> file = fileURL();
    if (!file)
        return std::nullopt;
    std::optional<Bytes> secret = Files::tryRead(*file);
    if (!secret || secret->size() != MessagePortWire::secretSize)
        return std::nullopt;
    return secret;
}

std::optional<Bytes> regenerate() {
    Bytes secret;
    try {
        secret = secureRandomBytes(MessagePortWire::secretSize);
    } catch (const std::system_error& error) {
        logger.error("Failed to generate IPC secret (SecRandomCopyBytes status %d)", error.code().value());
        return std::nullopt;
    }
    return store(secret);
}

std::optional<Bytes> store(const Bytes& secret) {
    const std::optional<Path> file = fileURL();
    if (!file) {
        logger.error("App Group container unavailable; cannot persist IPC secret");
        return std::nullopt;
    }
    try {
        Files::writeAtomically(*file, secret, 0600);
    } catch (const FileError& error) {
        logger.error("Failed to write IPC secret: %s", error);
        return std::nullopt;
    }
    return secret;
}

} // namespace lyrewave::MessagePortSecret
