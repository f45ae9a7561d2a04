#pragma once

#include <stdexcept>

namespace lyrewave {

/// A ZIP archive that cannot be read: not an archive, damaged, encrypted or compressed in a way that is not
/// read. `code` is the reader's own (libzip's `ZIP_ER_*`).
class ZipError : public std::runtime_error {
public:
    explicit ZipError(int code);

    [[nodiscard]] int code() const { return code_; }

private:
    int code_;
};

} // namespace lyrewave
