// The writes of OutputBuffer, each checked.
#include "cli/output_buffer.h"

#include <cerrno>

namespace glyphery::cli {

void OutputBuffer::Write(const char* bytes, std::size_t size) {
    if (size == 0 || failed_) return;
    // Cleared first, so that a stale errno is not reported; a failure that sets none counts as
    // EIO.
    errno = 0;
    if (std::fwrite(bytes, 1, size, stream_) != size) {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
    }
}

void OutputBuffer::WriteBuffer() {
    Write(buffer_.get(), size_);
    // Emptied after a failed write too, so that later appends still find room and stay within the
    // buffer.
    size_ = 0;
}

bool OutputBuffer::Flush() {
    WriteBuffer();
    if (!failed_) {
        errno = 0;
        if (std::fflush(stream_) != 0) {
            failed_ = true;
            error_ = errno != 0 ? errno : EIO;
        }
    }
    return !failed_;
}

}  // namespace glyphery::cli
