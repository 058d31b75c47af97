// CF_UNICODETEXT in and out, with the clipboard always closed again.
#include "platform/win32/clipboard_text.h"

#include <cstdint>
#include <cstring>

#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {
namespace {

// Opens the clipboard for one scope; a few tries, since another program may hold it a moment.
class OpenClipboardScope {
public:
    // Up to ten tries with a 10 ms pause after each failure, so a busy clipboard blocks the caller
    // for about 100 ms before Open() is false.
    explicit OpenClipboardScope(HWND owner) {
        for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
            open_ = ::OpenClipboard(owner) != FALSE;
            if (!open_) {
                ::Sleep(10);
            }
        }
    }
    ~OpenClipboardScope() {
        if (open_) {
            ::CloseClipboard();
        }
    }
    // A copy would close the clipboard a second time.
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    bool Open() const { return open_; }

private:
    bool open_ = false;
};

}  // namespace

bool SetClipboardText(HWND owner, std::u16string_view text) {
    return SetClipboardTextWrittenBy(owner, text.size(), [text](char16_t* target) {
        std::memcpy(target, text.data(), text.size() * sizeof(char16_t));
    });
}

bool SetClipboardTextWrittenBy(HWND owner, std::size_t length, const std::function<void(char16_t*)>& write) {
    // Keeps the size below from wrapping round to a small block that `write` would overrun.
    if (length >= SIZE_MAX / sizeof(wchar_t) - 1) {
        return false;
    }
    // Three units need 8 bytes, and an empty text still needs 2 for its terminator.
    const std::size_t bytes = (length + 1) * sizeof(wchar_t);
    // SetClipboardData requires movable memory. The block is filled before the clipboard is
    // opened, so a failure up to there leaves the old contents, and other programs are not kept
    // waiting.
    UniqueGlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) {
        return false;
    }
    void* target = ::GlobalLock(memory.Get());
    if (target == nullptr) {
        return false;
    }
    write(static_cast<char16_t*>(target));
    static_cast<char16_t*>(target)[length] = u'\0';
    ::GlobalUnlock(memory.Get());

    OpenClipboardScope clipboard(owner);
    // Emptying also makes `owner` the clipboard's owner, and has to come before the new data is
    // set.
    if (!clipboard.Open() || !::EmptyClipboard()) {
        return false;
    }
    if (::SetClipboardData(CF_UNICODETEXT, memory.Get()) == nullptr) {
        return false;
    }
    // Without the release the destructor would free memory the clipboard still uses; on the
    // failure paths above, that destructor is what frees it.
    static_cast<void>(memory.Release());  // the clipboard owns it now
    return true;
}

std::optional<std::u16string> ClipboardText(HWND owner) {
    OpenClipboardScope clipboard(owner);
    if (!clipboard.Open()) {
        return std::nullopt;
    }
    // The handle stays the clipboard's: it is not freed here, and its text is copied while the
    // clipboard is open.
    HANDLE data = ::GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) {
        return std::nullopt;
    }
    const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data));
    if (wide == nullptr) {
        return std::nullopt;
    }
    // Bounds the search by the block's size, in case the data has no terminator.
    const std::size_t capacity = ::GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < capacity && wide[length] != L'\0') {
        ++length;
    }
    std::u16string text(wide, wide + length);
    ::GlobalUnlock(data);
    return text;
}

}  // namespace glyphery::win32
