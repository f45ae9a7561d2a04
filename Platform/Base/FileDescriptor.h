#pragma once

#include <utility>

#include <unistd.h>

namespace lyrewave {

/// Owns a descriptor. Whoever opens one sets close-on-exec in the same call.
class FileDescriptor {
public:
    FileDescriptor() = default;
    /// A negative number, as a failed call returns it, gives an empty value.
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
    FileDescriptor& operator=(FileDescriptor other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~FileDescriptor() {
        if (*this)
            ::close(descriptor_);
    }

    [[nodiscard]] int get() const { return descriptor_; }
    explicit operator bool() const { return descriptor_ >= 0; }

private:
    int descriptor_ = -1;
};

} // namespace lyrewave
