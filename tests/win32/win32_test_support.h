// What the Win32 tests share: message pumping, steps run inside modal loops, window text,
// list rows, and scratch registry keys and folders that clean up after themselves.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace glyphery::win32::testing_support {

// Dispatches the thread's messages for `milliseconds`, or until `done` is true.
void Pump(int milliseconds = 50);
bool PumpUntil(const std::function<bool()>& done, int milliseconds = 5000);

std::u16string WindowText(HWND window);
std::u16string ClassName(HWND window);

// The item text of row `row` of a list view, as a screen reader or a copy reads it.
std::u16string ListRowText(HWND listView, int row);
int ListRowCount(HWND listView);

// The visible top-level windows of this thread with class "#32770" (dialogs and message boxes).
std::vector<HWND> ThreadDialogs();

// Runs steps one per timer tick in whatever message loop the thread is in (the About box's
// or a message box's modal loop included). A step returns true when it is done and the next
// may run, false to be tried again at the next tick. After `timeoutMs` the runner gives up
// and cancels every dialog of the thread, so that a failing test cannot hang.
class ModalSteps {
public:
    using Step = std::function<bool()>;
    explicit ModalSteps(std::vector<Step> steps, int timeoutMs = 15000);
    ~ModalSteps();
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    bool Finished() const { return next_ >= steps_.size(); }
    bool TimedOut() const { return timedOut_; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void RunStep();

    std::vector<Step> steps_;
    std::size_t next_ = 0;
    DWORD deadline_;
    bool timedOut_ = false;
    bool running_ = false;
    UINT_PTR timer_ = 0;
};

// A registry key created for one test under HKEY_LOCAL_MACHINE and removed with all it holds.
class ScratchKey {
public:
    explicit ScratchKey(std::string path);
    ~ScratchKey();
    ScratchKey(const ScratchKey&) = delete;
    ScratchKey& operator=(const ScratchKey&) = delete;

    const std::string& Path() const { return path_; }
    bool Ok() const { return ok_; }
    bool SetValue(const std::string& name, DWORD type, const std::string& bytes);

private:
    std::string path_;
    bool ok_ = false;
    bool existed_ = false;
};

// Sets or removes one value of an existing key for the test's life, putting back what was there.
class ValueOverride {
public:
    ValueOverride(HKEY root, std::string key, std::string name);
    ~ValueOverride();
    ValueOverride(const ValueOverride&) = delete;
    ValueOverride& operator=(const ValueOverride&) = delete;
    bool Set(DWORD type, const std::string& bytes);
    bool Remove();

private:
    HKEY root_;
    std::string key_;
    std::string name_;
    bool hadValue_ = false;
    DWORD oldType_ = 0;
    std::string oldBytes_;
};

// A new, empty folder under the temporary folder, removed with its files at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
};

// The folder this test program runs from, without a trailing backslash.
std::wstring ProgramFolder();

}  // namespace glyphery::win32::testing_support
