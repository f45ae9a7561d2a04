#include "Platform/Http/LibraryDescriptors.h"

#include <atomic>
#include <cstdint>

#include <curl/curl.h>
#include <dlfcn.h>
#include <link.h>
#include <sys/socket.h>

// The program's `socket` and `socketpair` are defined here, beside the function that every session calls
// first, so that a program with a session links them and the library's calls, which the dynamic linker
// binds, come here before the system's. Calls from the library's code get SOCK_CLOEXEC as the descriptors
// are made: marking them afterwards would leave a moment in which another thread's fork and exec passes
// them on.

namespace lyrewave::detail {
namespace {

/// The transfer library's code in memory; empty until found.
std::atomic<std::uintptr_t> libraryStart = 0;
std::atomic<std::uintptr_t> libraryEnd = 0;

int findLibraryCode(dl_phdr_info* object, std::size_t, void* known) {
    const auto address = reinterpret_cast<std::uintptr_t>(known);
    for (ElfW(Half) index = 0; index < object->dlpi_phnum; ++index) {
        const ElfW(Phdr)& segment = object->dlpi_phdr[index];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0)
            continue;
        const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
        if (address >= start && address < start + segment.p_memsz) {
            libraryStart.store(start, std::memory_order_relaxed);
            libraryEnd.store(start + segment.p_memsz, std::memory_order_release);
            return 1;
        }
    }
    return 0;
}

bool isLibraryCode(const void* caller) {
    const auto address = reinterpret_cast<std::uintptr_t>(caller);
    return address < libraryEnd.load(std::memory_order_acquire) &&
           address >= libraryStart.load(std::memory_order_relaxed);
}

template <class Function>
Function systemFunction(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

} // namespace

void keepLibraryDescriptorsFromPrograms() {
    if (libraryEnd.load() == 0)
        ::dl_iterate_phdr(&findLibraryCode, reinterpret_cast<void*>(&curl_version));
}

} // namespace lyrewave::detail

extern "C" {

// A thread sanitizer's own wrappers, which keep its record of descriptors; absent from other builds.
int __interceptor_socket(int domain, int type, int protocol) __attribute__((weak));
int __interceptor_socketpair(int domain, int type, int protocol, int fds[2]) __attribute__((weak));

// Seen by the dynamic linker, and not inlined, so that the return address is the caller's.
[[gnu::visibility("default"), gnu::noinline]] int socket(int domain, int type, int protocol) noexcept {
    if (lyrewave::detail::isLibraryCode(__builtin_return_address(0)))
        type |= SOCK_CLOEXEC;
    if (__interceptor_socket != nullptr)
        return __interceptor_socket(domain, type, protocol);
    static const auto system = lyrewave::detail::systemFunction<int (*)(int, int, int)>("socket");
    return system(domain, type, protocol);
}

[[gnu::visibility("default"), gnu::noinline]] int socketpair(int domain, int type, int protocol,
                                                             int fds[2]) noexcept {
    if (lyrewave::detail::isLibraryCode(__builtin_return_address(0)))
        type |= SOCK_CLOEXEC;
    if (__interceptor_socketpair != nullptr)
        return __interceptor_socketpair(domain, type, protocol, fds);
    static const auto system = lyrewave::detail::systemFunction<int (*)(int, int, int, int*)>("socketpair");
    return system(domain, type, protocol, fds);
}

} // extern "C"
