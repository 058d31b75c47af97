// Measures Glyphery.exe from outside, as a user meets it: a driver process starts the program,
// gives it a text, and types into it through the real keyboard (SendInput), timing each key or
// move until the program has answered (the list's count or row read back by a message), has
// painted (no window left to paint once a sent message has come back) and the screen shows it (a
// pixel read back). Beside it, the same keys in a lone edit of Text1's styles, size and font in
// this process. Prints its figures in the JSON form of the other benchmarks.
// Usage: win32_driver.exe GLYPHERY_EXE [UNITS] [SHAPE...] (1000000; lines long_word)
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "platform/win32/system_metrics.h"
#include "resources/windows/resource_ids.h"

namespace glyphery::bench {
namespace {

double Now() {
    static const double kFrequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / kFrequency;
}

void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

// Presses and releases `keys` in order (held ones first), as the keyboard does.
void Press(std::initializer_list<WORD> held, WORD key) {
    std::vector<INPUT> inputs;
    const auto add = [&](WORD code, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        const bool extended = code == VK_END || code == VK_HOME || code == VK_LEFT || code == VK_RIGHT ||
                              code == VK_UP || code == VK_DOWN || code == VK_PRIOR || code == VK_NEXT;
        input.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
        inputs.push_back(input);
    };
    for (const WORD code : held) add(code, false);
    add(key, false);
    add(key, true);
    for (auto code = std::rbegin(held); code != std::rend(held); ++code) add(*code, true);
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

// A message sent to `window` that has come back: its thread has finished what it was doing.
void RoundTrip(HWND window) {
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    DWORD_PTR answer = 0;
    ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 60000, &answer);
    return static_cast<LRESULT>(answer);
}

// Waits (pumping this thread's own messages) until `done`, then until none of `windows` has
// anything left to paint after a round trip to their thread, then reads a pixel of the first
// one back from the screen. False after a minute.
bool WaitShown(const std::function<bool()>& done, const std::vector<HWND>& windows) {
    const double deadline = Now() + 60;
    while (!done()) {
        Pump();
        if (Now() > deadline) return false;
    }
    for (;;) {
        Pump();
        RoundTrip(windows.front());
        const bool painted = std::none_of(windows.begin(), windows.end(), [](HWND window) {
            return window != nullptr && ::GetUpdateRect(window, nullptr, FALSE);
        });
        if (painted) break;
        if (Now() > deadline) return false;
    }
    RECT place{};
    ::GetWindowRect(windows.front(), &place);
    HDC screen = ::GetDC(nullptr);
    static_cast<void>(::GetPixel(screen, place.left + 4, place.bottom - 4));
    ::ReleaseDC(nullptr, screen);
    return true;
}

struct Figure {
    std::string name;
    double seconds = 0;
    int iterations = 0;
    std::size_t units = 0;
};

// The mean of `count` timed steps, each made by `step` and awaited by `wait`.
bool Time(std::vector<Figure>& figures, std::string name, std::size_t units, int count,
          const std::function<void(int)>& step, const std::function<bool(int)>& wait) {
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double start = Now();
        step(i);
        if (!wait(i)) {
            std::fprintf(stderr, "error: %s: no answer within a minute\n", name.c_str());
            return false;
        }
        total += Now() - start;
    }
    std::fprintf(stderr, "%s: %.2f ms\n", name.c_str(), total / count * 1e3);
    figures.push_back({std::move(name), total / count, count, units});
    return true;
}

// The program under test, started, with its windows.
class Program {
public:
    explicit Program(const std::wstring& path) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        std::wstring command = L"\"" + path + L"\"";
        if (!::CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_)) {
            return;
        }
        ::WaitForInputIdle(process_.hProcess, 30000);
        const double deadline = Now() + 30;
        while (form_ == nullptr && Now() < deadline) {
            form_ = ::FindWindowW(L"GlypheryForm1", nullptr);
            ::Sleep(20);
        }
        text1_ = ::GetDlgItem(form_, IDC_TEXT1);
        list_ = ::GetDlgItem(form_, IDC_LIST1);
    }
    ~Program() {
        if (form_ != nullptr) ::PostMessageW(form_, WM_CLOSE, 0, 0);
        if (process_.hProcess != nullptr) {
            if (::WaitForSingleObject(process_.hProcess, 10000) != WAIT_OBJECT_0) {
                ::TerminateProcess(process_.hProcess, 1);
            }
            ::CloseHandle(process_.hProcess);
            ::CloseHandle(process_.hThread);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Ok() const { return text1_ != nullptr && list_ != nullptr; }
    HWND Form() const { return form_; }
    HWND Text1() const { return text1_; }
    HWND List() const { return list_; }
    int Rows() const { return static_cast<int>(Ask(list_, LVM_GETITEMCOUNT)); }
    int CurrentRow() const {
        return static_cast<int>(Ask(list_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    }
    HWND Focus() const {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        ::GetGUIThreadInfo(process_.dwThreadId, &info);
        return info.hwndFocus;
    }

private:
    PROCESS_INFORMATION process_{};
    HWND form_ = nullptr;
    HWND text1_ = nullptr;
    HWND list_ = nullptr;
};

// A lone edit in a window of this process, of Text1's size and styles and the font Glyphery
// gives Text1: the text box's share of what a key costs.
class LoneEdit {
public:
    LoneEdit(HWND like, bool wrap) : font_(win32::CreateMessageFont(win32::SystemDpi())) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GlypheryDriverLoneEdit";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ::RegisterClassW(&windowClass);
        RECT place{};
        ::GetWindowRect(like, &place);
        hwnd_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"Lone edit", WS_OVERLAPPED | WS_CAPTION, 40,
                                  40, place.right - place.left + 40, place.bottom - place.top + 60, nullptr,
                                  nullptr, windowClass.hInstance, nullptr);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                            ES_WANTRETURN | ES_NOHIDESEL | (wrap ? 0 : ES_AUTOHSCROLL);
        edit_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, 8, 8, place.right - place.left,
                                  place.bottom - place.top, hwnd_, nullptr, windowClass.hInstance, nullptr);
        ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), TRUE);
        ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd_);
    }
    ~LoneEdit() { ::DestroyWindow(hwnd_); }
    LoneEdit(const LoneEdit&) = delete;
    LoneEdit& operator=(const LoneEdit&) = delete;

    HWND Hwnd() const { return hwnd_; }
    HWND Edit() const { return edit_; }
    std::size_t Length() const { return static_cast<std::size_t>(::GetWindowTextLengthW(edit_)); }
    std::size_t Caret() const {
        DWORD start = 0;
        DWORD end = 0;
        ::SendMessageW(edit_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return end;
    }

private:
    win32::UniqueFont font_;
    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr;
};

bool Foreground(HWND window, HWND focus) {
    ::SetForegroundWindow(window);
    ::SetFocus(focus);  // works for this process's own windows only; Glyphery keeps Text1's focus
    const double deadline = Now() + 10;
    while (::GetForegroundWindow() != window) {
        Pump();
        if (Now() > deadline) return false;
        ::SetForegroundWindow(window);
        ::Sleep(10);
    }
    return true;
}

void PrintJson(const std::vector<Figure>& figures) {
    std::printf("{\n  \"context\": {\"executable\": \"win32_driver.exe\", \"code_page\": %u},\n", ::GetACP());
    std::printf("  \"benchmarks\": [\n");
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        std::printf(
            "    {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", "
            "\"iterations\": %d, \"real_time\": %.6f, \"cpu_time\": %.6f, "
            "\"time_unit\": \"ms\", \"units\": %zu}%s\n",
            f.name.c_str(), f.name.c_str(), f.iterations, f.seconds * 1e3, f.seconds * 1e3, f.units,
            i + 1 < figures.size() ? "," : "");
    }
    std::printf("  ]\n}\n");
}

constexpr int kKeys = 10;  // keys typed (and taken back) per figure
constexpr int kMoves = 6;  // far moves per figure

int Run(const std::wstring& glyphery, std::size_t units, const std::vector<std::string>& shapes) {
    std::vector<Figure> figures;
    for (const std::string& shapeName : shapes) {
        Shape shape = Shape::Lines;
        for (const Shape s : kShapes) {
            if (ShapeName(s) == shapeName) shape = s;
        }
        const std::string suffix = "/shape:" + shapeName + "/n:" + std::to_string(units);
        const std::u16string text = ShapedText(shape, units);
        const std::wstring wide(text.begin(), text.end());
        const auto n = static_cast<int>(units);

        Program program(glyphery);
        if (!program.Ok()) {
            std::fprintf(stderr, "error: Glyphery's window was not found\n");
            return 1;
        }
        // The text set as a program sets it, then the caret put at the end by Ctrl+End.
        Ask(program.Text1(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        const std::vector<HWND> shown = {program.List(), program.Text1(), program.Form()};
        if (!WaitShown([&] { return program.Rows() == n; }, shown) ||
            !Foreground(program.Form(), program.Text1())) {
            std::fprintf(stderr, "error: Glyphery did not take the text or the foreground\n");
            return 1;
        }
        Press({VK_CONTROL}, VK_END);
        if (!WaitShown([&] { return program.CurrentRow() == n - 1; }, shown)) return 1;

        // A key at the end, then Backspace, each until the list has its row and all is painted.
        if (!Time(
                figures, "BM_DriverKey" + suffix + "/at:end", units, 2 * kKeys,
                [&](int i) { Press({}, i % 2 == 0 ? WORD{'X'} : WORD{VK_BACK}); },
                [&](int i) {
                    return WaitShown([&] { return program.Rows() == n + (i % 2 == 0 ? 1 : 0); }, shown);
                })) {
            return 1;
        }
        // The caret to the start and back (Ctrl+Home, Ctrl+End) until the list follows.
        if (!Time(
                figures, "BM_DriverCaretFar" + suffix, units, kMoves,
                [&](int i) { Press({VK_CONTROL}, i % 2 == 0 ? WORD{VK_HOME} : WORD{VK_END}); },
                [&](int i) {
                    return WaitShown([&] { return program.CurrentRow() == (i % 2 == 0 ? 0 : n - 1); }, shown);
                })) {
            return 1;
        }
        // Into the list by Tab, the details opened by Enter and the focus back in the list by F6,
        // then the row to the far end and back (Ctrl+End, Ctrl+Home) until Text1 and the details
        // window have followed.
        Press({}, VK_TAB);
        if (!WaitShown([&] { return program.Focus() == program.List(); }, shown)) return 1;
        Press({}, VK_RETURN);
        HWND details = nullptr;
        HWND detailsText = nullptr;
        if (!WaitShown(
                [&] {
                    details = ::FindWindowW(nullptr, L"Character Details");
                    detailsText =
                        details != nullptr ? ::FindWindowExW(details, nullptr, L"Edit", nullptr) : nullptr;
                    return detailsText != nullptr;
                },
                shown)) {
            return 1;
        }
        // The details window opened from the keyboard has the focus: F6 takes it back to the list.
        Press({}, VK_F6);
        if (!WaitShown([&] { return program.Focus() == program.List(); }, shown)) return 1;
        const std::vector<HWND> followed = {program.List(), program.Text1(), detailsText, program.Form()};
        const auto detailsShow = [&](int unit) {
            std::wstring shownText(4096, L'\0');
            shownText.resize(static_cast<std::size_t>(
                Ask(detailsText, WM_GETTEXT, shownText.size(), reinterpret_cast<LPARAM>(shownText.data()))));
            const std::wstring wanted = L"unit " + std::to_wstring(unit) + L" of";
            return shownText.find(wanted) != std::wstring::npos;
        };
        if (!Time(
                figures, "BM_DriverListFar" + suffix, units, kMoves,
                [&](int i) { Press({VK_CONTROL}, i % 2 == 0 ? WORD{VK_END} : WORD{VK_HOME}); },
                [&](int i) {
                    const int row = i % 2 == 0 ? n - 1 : 0;
                    return WaitShown([&] { return program.CurrentRow() == row && detailsShow(row + 1); },
                                     followed);
                })) {
            return 1;
        }

        // The same key and caret moves in the lone edit.
        LoneEdit lone(program.Text1(), shape == Shape::Lines);
        ::SendMessageW(lone.Edit(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
        if (!Foreground(lone.Hwnd(), lone.Edit())) {
            std::fprintf(stderr, "error: the lone edit did not take the foreground\n");
            return 1;
        }
        const std::vector<HWND> loneShown = {lone.Edit(), lone.Hwnd()};
        Press({VK_CONTROL}, VK_END);
        if (!WaitShown([&] { return lone.Caret() == units; }, loneShown)) return 1;
        if (!Time(
                figures, "BM_DriverBareKey" + suffix + "/at:end", units, 2 * kKeys,
                [&](int i) { Press({}, i % 2 == 0 ? WORD{'X'} : WORD{VK_BACK}); },
                [&](int i) {
                    return WaitShown([&] { return lone.Length() == units + (i % 2 == 0 ? 1 : 0); },
                                     loneShown);
                })) {
            return 1;
        }
        if (!Time(
                figures, "BM_DriverBareCaretFar" + suffix, units, kMoves,
                [&](int i) { Press({VK_CONTROL}, i % 2 == 0 ? WORD{VK_HOME} : WORD{VK_END}); },
                [&](int i) {
                    return WaitShown([&] { return lone.Caret() == (i % 2 == 0 ? 0 : units); }, loneShown);
                })) {
            return 1;
        }
    }
    PrintJson(figures);
    return 0;
}

}  // namespace
}  // namespace glyphery::bench

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: win32_driver.exe GLYPHERY_EXE [UNITS] [SHAPE...]\n");
        return 2;
    }
    const std::size_t units =
        argc > 2 ? static_cast<std::size_t>(std::wcstoul(argv[2], nullptr, 10)) : 1'000'000;
    std::vector<std::string> shapes;
    for (int i = 3; i < argc; ++i) {
        const std::wstring name(argv[i]);
        shapes.emplace_back(name.begin(), name.end());
    }
    if (shapes.empty()) shapes = {"lines", "long_word"};
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    return glyphery::bench::Run(argv[1], units, shapes);
}
