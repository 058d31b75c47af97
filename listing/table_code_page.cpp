// The 14 Windows ANSI code pages over the tables generated from listing/codepages/bestfit*.txt
// (tools/generate_code_page_tables.py; the layout is in listing/table_code_page_data.h).
#include "listing/table_code_page.h"

#include <cstddef>
#include <vector>

#include "listing/table_code_page_data.h"

namespace glyphery {
namespace {

using code_page_tables::CodePageTableData;

class TableCodePage final : public CodePage {
public:
    explicit TableCodePage(const CodePageTableData& data) : data_(&data) {}

    int Number() const override { return data_->number; }

    // Two indexings, no test: every unit's block exists (the unmapped ones share one of 63s),
    // and the generator put 63 wherever the bytes do not map back to the unit.
    std::int16_t CodeOf(char16_t unit) const override { return data_->encode[unit >> 8][unit & 0xFF]; }

    std::string Encode(std::u16string_view text) const override {
        std::string bytes;
        bytes.reserve(text.size() * (data_->doubleByte ? 2 : 1));
        for (const char16_t unit : text) {
            const int code = CodeOf(unit);
            if (code >= 0 && code <= 0xFF) {
                bytes.push_back(static_cast<char>(code));  // also '?' for a unit without a code
            } else {
                const auto pair = static_cast<std::uint16_t>(code);
                bytes.push_back(static_cast<char>(pair >> 8));
                bytes.push_back(static_cast<char>(pair & 0xFF));
            }
        }
        return bytes;
    }

    // A byte that is not a lead byte decodes through the single-byte table, which holds the
    // replacement character (CPINFO field 3) for a byte the file does not define. A lead byte
    // takes the next byte as its trail, whatever that byte is, and the pair decodes through the
    // lead byte's trail table, which holds the replacement for a pair the file does not define:
    // both bytes are consumed, so a bad pair gives one replacement character and the byte after
    // the lead byte is not read again on its own. A lead byte that ends the input gives '?'.
    // Every index is a byte value below 256 into a 256-entry table, so no input reads outside.
    std::u16string Decode(std::string_view bytes) const override {
        std::u16string text;
        text.reserve(bytes.size());
        const std::size_t size = bytes.size();
        for (std::size_t i = 0; i < size; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            const char16_t* const trails = data_->trails != nullptr ? data_->trails[byte] : nullptr;
            if (trails == nullptr) {
                text.push_back(data_->single[byte]);
            } else if (i + 1 < size) {
                ++i;
                text.push_back(trails[static_cast<unsigned char>(bytes[i])]);
            } else {
                text.push_back(u'?');
            }
        }
        return text;
    }

private:
    const CodePageTableData* data_;
};

struct Registry {
    std::vector<TableCodePage> pages;  // ascending by number, as the generator lists them
    std::vector<int> numbers;
};

const Registry& TheRegistry() {
    static const Registry kRegistry = [] {
        Registry built;
        const auto tables = code_page_tables::AllCodePageTables();
        built.pages.reserve(tables.size());
        built.numbers.reserve(tables.size());
        for (const CodePageTableData* data : tables) {
            built.pages.emplace_back(*data);
            built.numbers.push_back(data->number);
        }
        return built;
    }();
    return kRegistry;
}

}  // namespace

const CodePage* FindTableCodePage(int number) {
    for (const TableCodePage& page : TheRegistry().pages) {
        if (page.Number() == number) {
            return &page;
        }
    }
    return nullptr;
}

std::span<const int> TableCodePageNumbers() { return TheRegistry().numbers; }

std::unique_ptr<CodePage> MakeTableCodePage(const code_page_tables::CodePageTableData& data) {
    return std::make_unique<TableCodePage>(data);
}

}  // namespace glyphery
