// Bytes to a C stream in blocks of 64 KiB, and the first failed write kept: once a write failed
// nothing more is written, and the caller stops and reports it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

namespace glyphery::cli {

class OutputBuffer {
public:
    static constexpr std::size_t kBlock = std::size_t{1} << 16;

    explicit OutputBuffer(std::FILE* stream) : stream_(stream), buffer_(new char[kBlock]) {}
    // Writes what is left; a failure then is lost, so callers Flush first.
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(std::string_view bytes) {
        if (bytes.size() > kBlock - size_) {
            WriteBuffer();
            if (bytes.size() > kBlock) {
                Write(bytes.data(), bytes.size());
                return;
            }
        }
        std::memcpy(buffer_.get() + size_, bytes.data(), bytes.size());
        size_ += bytes.size();
    }
    // Appends the first `size` of `slot`'s 32 bytes, copying all 32 (which the compiler does in
    // two moves) while there is room for them.
    void AppendSlot(const char* slot, std::size_t size) {
        if (kBlock - size_ < 32) WriteBuffer();
        std::memcpy(buffer_.get() + size_, slot, 32);
        size_ += size;
    }
    // Room for `size` bytes (at most kBlock) at the end, to be written into and then kept up to
    // `end` by Commit.
    char* Room(std::size_t size) {
        if (kBlock - size_ < size) WriteBuffer();
        return buffer_.get() + size_;
    }
    void Commit(const char* end) { size_ = static_cast<std::size_t>(end - buffer_.get()); }

    // Writes the buffer and flushes the stream; false once any write has failed.
    bool Flush();
    bool Failed() const { return failed_; }
    // The errno of the first failed write.
    int Error() const { return error_; }

private:
    void WriteBuffer();
    void Write(const char* bytes, std::size_t size);

    std::FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    bool failed_ = false;
    int error_ = 0;
};

}  // namespace glyphery::cli
