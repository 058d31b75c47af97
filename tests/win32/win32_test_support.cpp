// Message pumping, modal steps on a thread timer, and self-cleaning registry keys and folders.
#include "win32_test_support.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>

namespace glyphery::win32::testing_support {
namespace {

// A thread timer's callback gets no pointer of the caller's, so Tick finds its object here. Only
// one runner is served at a time: the one constructed last.
ModalSteps* gRunningSteps = nullptr;

// Returning TRUE keeps the enumeration going, so that every matching window is gathered and not
// just the first.
BOOL CALLBACK CollectDialog(HWND window, LPARAM found) {
    if (::IsWindowVisible(window) && ClassName(window) == u"#32770") {
        reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    }
    return TRUE;
}

}  // namespace

void Pump(int milliseconds) {
    // The condition never holds, so messages are dispatched for the whole time.
    PumpUntil([] { return false; }, milliseconds);
}

// Empties the message queue before each look at `done`, so the condition sees the effects of
// messages already posted and is checked at least once even with 0 milliseconds. Between rounds it
// sleeps at most 10 ms, so a condition that changes without any message is noticed too.
bool PumpUntil(const std::function<bool()>& done, int milliseconds) {
    const DWORD end = ::GetTickCount() + static_cast<DWORD>(milliseconds);
    for (;;) {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        if (done()) {
            return true;
        }
        // The signed difference stays right when the tick count wraps: with end at 0x10 and the
        // count at 0xFFFFFFF0 it is -32, still before the end.
        if (static_cast<LONG>(::GetTickCount() - end) >= 0) {
            return false;
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

std::u16string WindowText(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    // One extra unit leaves room for the ending zero. The result is cut to the count really
    // copied, since the length asked for beforehand may be larger than the text.
    std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, text.data(), length + 1);
    return std::u16string(text.begin(), text.begin() + std::max(copied, 0));
}

std::u16string ClassName(HWND window) {
    wchar_t name[64] = {};
    const int length = ::GetClassNameW(window, name, 64);
    return std::u16string(name, name + std::max(length, 0));
}

// Returns at most 259 units, as the buffer also holds the ending zero. The message's result is the
// number of characters copied.
std::u16string ListRowText(HWND listView, int row) {
    wchar_t buffer[260] = {};
    LVITEMW item{};
    item.iSubItem = 0;
    item.pszText = buffer;
    item.cchTextMax = 260;
    const auto length = ::SendMessageW(listView, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    return std::u16string(buffer, buffer + std::max<LRESULT>(length, 0));
}

int ListRowCount(HWND listView) { return static_cast<int>(::SendMessageW(listView, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<HWND> ThreadDialogs() {
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// The timer belongs to no window, so any loop on this thread that dispatches messages calls Tick,
// a dialog's modal loop included. The object is registered before the timer starts, so the first
// tick finds it.
ModalSteps::ModalSteps(std::vector<Step> steps, int timeoutMs)
    : steps_(std::move(steps)), deadline_(::GetTickCount() + static_cast<DWORD>(timeoutMs)) {
    gRunningSteps = this;
    timer_ = ::SetTimer(nullptr, 0, 20, &ModalSteps::Tick);
}

ModalSteps::~ModalSteps() {
    if (timer_ != 0) {
        ::KillTimer(nullptr, timer_);
    }
    // A runner constructed later may have taken the place, and it must stay registered.
    if (gRunningSteps == this) {
        gRunningSteps = nullptr;
    }
}

void CALLBACK ModalSteps::Tick(HWND, UINT, UINT_PTR, DWORD) {
    // KillTimer does not take back a WM_TIMER already in the queue, so a tick can still arrive
    // after the runner is destroyed.
    if (gRunningSteps != nullptr) {
        gRunningSteps->RunStep();
    }
}

void ModalSteps::RunStep() {
    if (running_ || Finished()) {
        return;  // a step that opened a modal loop of its own is still running
    }
    if (static_cast<LONG>(::GetTickCount() - deadline_) >= 0) {
        timedOut_ = true;
        // Moving past the last step makes later ticks return early. Finished() is therefore true
        // after a timeout as well, and only TimedOut() tells the two ends apart.
        next_ = steps_.size();
        // Both answers go to each dialog because one may react to only one of them. They are
        // posted, so the tick returns without waiting for the dialogs to close.
        for (HWND dialog : ThreadDialogs()) {
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        }
        return;
    }
    // The step may open a modal loop that dispatches further ticks. The flag keeps those from
    // entering the same step again, as next_ moves on only after it returns true.
    running_ = true;
    const bool done = steps_[next_]();
    running_ = false;
    if (done) {
        ++next_;
    }
}

ScratchKey::ScratchKey(std::string path) : path_(std::move(path)) {
    HKEY key = nullptr;
    DWORD disposition = 0;
    ok_ = ::RegCreateKeyExA(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            &disposition) == ERROR_SUCCESS;
    // A key that was already there is remembered as such, and the destructor then leaves it and
    // its contents alone.
    existed_ = disposition == REG_OPENED_EXISTING_KEY;
    if (key != nullptr) {
        ::RegCloseKey(key);
    }
}

ScratchKey::~ScratchKey() {
    if (ok_ && !existed_) {
        ::RegDeleteTreeA(HKEY_LOCAL_MACHINE, path_.c_str());
        ::RegDeleteKeyA(HKEY_LOCAL_MACHINE, path_.c_str());
    }
}

// Exactly bytes.size() bytes are passed, so for string types the caller counts the ending zero
// into `bytes`.
bool ScratchKey::SetValue(const std::string& name, DWORD type, const std::string& bytes) {
    return ::RegSetKeyValueA(HKEY_LOCAL_MACHINE, path_.c_str(), name.c_str(), type, bytes.data(),
                             static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

// Saves the value's type and bytes before a test changes them. If the value is absent or can't be
// read, hadValue_ stays false and the destructor removes the value instead of restoring it.
ValueOverride::ValueOverride(HKEY root, std::string key, std::string name)
    : root_(root), key_(std::move(key)), name_(std::move(name)) {
    HKEY opened = nullptr;
    if (::RegCreateKeyExA(root_, key_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr) !=
        ERROR_SUCCESS) {
        return;
    }
    DWORD size = 0;
    // The first query only asks for the size, the second fetches the data, and the last resize
    // keeps what was really delivered.
    if (::RegQueryValueExA(opened, name_.c_str(), nullptr, &oldType_, nullptr, &size) == ERROR_SUCCESS) {
        oldBytes_.resize(size);
        hadValue_ = ::RegQueryValueExA(opened, name_.c_str(), nullptr, &oldType_,
                                       reinterpret_cast<BYTE*>(oldBytes_.data()), &size) == ERROR_SUCCESS;
        oldBytes_.resize(size);
    }
    ::RegCloseKey(opened);
}

ValueOverride::~ValueOverride() {
    if (hadValue_) {
        ::RegSetKeyValueA(root_, key_.c_str(), name_.c_str(), oldType_, oldBytes_.data(),
                          static_cast<DWORD>(oldBytes_.size()));
    } else {
        Remove();
    }
}

bool ValueOverride::Set(DWORD type, const std::string& bytes) {
    return ::RegSetKeyValueA(root_, key_.c_str(), name_.c_str(), type, bytes.data(),
                             static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool ValueOverride::Remove() {
    HKEY opened = nullptr;
    if (::RegOpenKeyExA(root_, key_.c_str(), 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS) {
        return false;
    }
    const LONG status = ::RegDeleteValueA(opened, name_.c_str());
    ::RegCloseKey(opened);
    // A value that is already absent counts as success, since absence is what the caller wants.
    // The destructor can thus call this even if nothing was set.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

ScratchFolder::ScratchFolder() {
    wchar_t temp[MAX_PATH] = {};
    ::GetTempPathW(MAX_PATH, temp);
    // CreateDirectoryW fails on a name that exists, so a leftover folder is passed over, never
    // adopted: after "...-0" comes "...-1". The process id keeps parallel runs apart. If all 100
    // tries fail, path_ stays empty.
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
        std::wstring candidate = std::wstring(temp) + L"glyphery test " +
                                 std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(attempt);
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            path_ = candidate;
        }
    }
}

ScratchFolder::~ScratchFolder() {
    // With no folder created there is nothing to delete, and an empty path must not reach the
    // shell's delete.
    if (path_.empty()) {
        return;
    }
    // SHFileOperation wants a list ended by two zeros.
    std::wstring from = path_ + L'\0';
    SHFILEOPSTRUCTW operation{};
    operation.wFunc = FO_DELETE;
    // c_str() supplies the second zero after the one appended to `from`.
    operation.pFrom = from.c_str();
    // No prompt or error box may appear, as it would block an unattended run. Without
    // FOF_ALLOWUNDO the files are deleted outright, not moved to the recycle bin.
    operation.fFlags = FOF_NOCONFIRMATION | FOF_NOERRORUI | FOF_SILENT;
    ::SHFileOperationW(&operation);
}

std::wstring ProgramFolder() {
    wchar_t own[MAX_PATH * 4] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, own, MAX_PATH * 4);
    std::wstring path(own, length);
    const auto slash = path.find_last_of(L"\\/");
    // "C:\build\tests.exe" gives "C:\build". If no path was obtained, the current folder stands
    // in.
    return slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash);
}

}  // namespace glyphery::win32::testing_support
