// What glyphery-list writes for the decoded units of one input: the list lines (readable or
// raw), the lines with details, JSON Lines, or only the findings of --check with their lines and
// columns; and the diagnostics for invalid input. Output is buffered and written in blocks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cli/input_decoding.h"
#include "cli/list_options.h"
#include "listing/code_page.h"

namespace glyphery::cli {

// Bytes to a C stream, in blocks of 64 KiB.
class OutputBuffer {
public:
    explicit OutputBuffer(std::FILE* stream) : stream_(stream), buffer_(new char[kBlock]) {}
    ~OutputBuffer() { Flush(); }
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    void Append(std::string_view bytes) {
        if (bytes.size() > kBlock - size_) {
            Flush();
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
        if (kBlock - size_ < 32) Flush();
        std::memcpy(buffer_.get() + size_, slot, 32);
        size_ += size;
    }
    void Flush();
    bool Failed() const { return failed_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    void Write(const char* bytes, std::size_t size);
    std::FILE* stream_;
    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    bool failed_ = false;
};

// Appends UTF-16 as UTF-8; a lone surrogate becomes its three generalised UTF-8 bytes (WTF-8,
// ED A0 80 to ED BF BF), so that no unit is lost.
void AppendWtf8(std::string& out, std::u16string_view text);

// A line and column as editors count them: lines from 1, ended by LF, CR LF or a lone CR;
// columns from 1, one per character (a surrogate pair is one, a tab is one).
struct TextPosition {
    std::uint64_t line = 1;
    std::uint64_t column = 1;
};

class UnitListing {
public:
    UnitListing(const ListOptions& options, const CodePage& page, OutputBuffer& out,
                OutputBuffer& diagnostics);
    ~UnitListing();
    UnitListing(const UnitListing&) = delete;
    UnitListing& operator=(const UnitListing&) = delete;

    // `name` is how findings and diagnostics name the input ("-" for standard input).
    void BeginInput(std::string name, std::string encodingName);
    void Take(const DecodedBlock& block);
    void EndInput();

    // Whether --check found anything in any input so far.
    bool Found() const { return found_; }

private:
    struct Unit {
        char16_t unit;
        char32_t codePoint;  // the pair's for either half of a pair, else the unit
        bool pairHalf;
        const InvalidBytes* invalid;  // the bytes this U+FFFD stands for, or null
        std::uint64_t index;
        std::uint64_t offset;
        TextPosition position;
    };
    void ListFast(const DecodedBlock& block);
    void Character(char16_t unit, std::uint64_t offset, const InvalidBytes* invalid);
    void Emit(const Unit& unit);
    void EmitFinding(const Unit& unit, std::uint8_t findings);
    std::string FindingTexts(char16_t unit, char32_t codePoint, bool pairHalf, std::uint8_t findings);
    void Diagnose(const InvalidBytes& invalid);
    TextPosition Advance(char32_t c);
    std::string_view CachedLine(char16_t unit);
    std::uint8_t FindingsOf(char16_t unit);

    const ListOptions& options_;
    const CodePage& page_;
    OutputBuffer& out_;
    OutputBuffer& diagnostics_;
    std::string name_;
    std::string encodingName_;
    bool found_ = false;

    // Per input.
    std::uint64_t index_ = 0;
    TextPosition next_;
    bool afterCr_ = false;
    std::uint64_t crColumn_ = 0;
    bool highPending_ = false;
    char16_t high_ = 0;
    std::uint64_t highOffset_ = 0;

    // Per unit, filled on first use: the list line with its line end (in a slot of 32 bytes,
    // the last its size, when it fits), and the findings.
    struct LineSlot {
        char bytes[31];
        std::uint8_t size;  // 0 until filled; kLongLine when the line is only in lines_
    };
    static constexpr std::uint8_t kLongLine = 0xFF;
    const LineSlot& Slot(char16_t unit);
    std::vector<LineSlot> slots_;
    std::vector<std::string> lines_;
    std::vector<std::uint8_t> findings_;  // 0x80 once known
    // The texts of each unit's findings, and of the first pairs' (see EmitFinding).
    std::vector<std::string> findingTexts_;
    static constexpr std::size_t kKeptPairTexts = 4096;
    std::unordered_map<char32_t, std::string> pairTexts_;
    std::string scratch_;
    std::u16string scratch16_;
};

}  // namespace glyphery::cli
