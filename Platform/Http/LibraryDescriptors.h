#pragma once

namespace lyrewave::detail {

/// Has every socket that the transfer library opens for itself made close-on-exec as it is made, so that no
/// program started meanwhile, by whatever thread or library, inherits one. Its own options reach only the
/// sockets of connections; the socket pairs that wake its waits, one per multi handle and one per name
/// lookup that its resolver threads make, and its probe for IPv6, are opened without. Other callers'
/// sockets stay as they ask. Call before the library's first use, on any thread.
void keepLibraryDescriptorsFromPrograms();

} // namespace lyrewave::detail
