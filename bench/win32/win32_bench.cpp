// The Win32 front-end under Wine: a paste of n units into Text1 until Form1 has painted, beside
// the literal algorithm on a plain list box filled with LB_ADDSTRING. Google Benchmark is not
// cross-built, so this program times with QueryPerformanceCounter and prints its figures in the
// same JSON form as Google Benchmark's --benchmark_format=json, for the same report.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_text.h"
#include "bench/literal_listing.h"
#include "listing/code_page.h"
#include "platform/active_code_page.h"
#include "platform/win32/clipboard_text.h"
#include "platform/win32/form1_window.h"
#include "platform/win32/system_registry.h"

namespace glyphery::bench {
namespace {

const CodePage* g_page = nullptr;

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) / frequency;
}

void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

struct Figure {
    std::string name;
    double seconds = 0;  // mean per iteration
    int iterations = 0;
    std::size_t units = 0;
};

// Runs `prepare` (untimed) and `timed` until at least `minimum` iterations and half a second.
Figure Measure(std::string name, std::size_t units, int minimum, int maximum,
               const std::function<void()>& prepare, const std::function<void()>& timed) {
    double total = 0;
    int iterations = 0;
    while (iterations < maximum && (iterations < minimum || total < 0.5)) {
        prepare();
        const double start = Now();
        timed();
        total += Now() - start;
        ++iterations;
    }
    return {std::move(name), total / iterations, iterations, units};
}

// The baseline window: an edit and a plain list box of Text1's and List1's size and font,
// the list refilled by the literal algorithm at every change of the edit.
class LiteralWindow {
public:
    LiteralWindow(HWND like, HWND likeEdit, HWND likeList) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &LiteralWindow::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GlypheryLiteralBaseline";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ::RegisterClassW(&windowClass);
        RECT frame{};
        ::GetWindowRect(like, &frame);
        hwnd_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"Baseline", WS_OVERLAPPED | WS_CAPTION,
                                  frame.left, frame.top, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, windowClass.hInstance, this);
        const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(likeEdit, WM_GETFONT, 0, 0));
        edit_ = Child(L"EDIT", likeEdit, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, font);
        list_ = Child(L"LISTBOX", likeList, WS_VSCROLL | LBS_NOINTEGRALHEIGHT, font);
        ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd_);
    }
    ~LiteralWindow() { ::DestroyWindow(hwnd_); }

    HWND hwnd() const { return hwnd_; }
    HWND edit() const { return edit_; }
    HWND list() const { return list_; }

private:
    HWND Child(const wchar_t* className, HWND like, DWORD style, HFONT font) {
        RECT rect{};
        ::GetWindowRect(like, &rect);
        ::MapWindowPoints(nullptr, ::GetParent(like), reinterpret_cast<POINT*>(&rect), 2);
        const HWND child = ::CreateWindowExW(WS_EX_CLIENTEDGE, className, L"", WS_CHILD | WS_VISIBLE | style,
                                             rect.left, rect.top, rect.right - rect.left,
                                             rect.bottom - rect.top, hwnd_, nullptr,
                                             ::GetModuleHandleW(nullptr), nullptr);
        ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
        return child;
    }

    std::wstring FetchText() const {
        const int length = ::GetWindowTextLengthW(edit_);
        std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(std::max(::GetWindowTextW(edit_, text.data(), length + 1), 0)));
        return text;
    }

    void Fill() {
        LiteralFill(
            *g_page, [this] { return FetchText(); },
            [this] { ::SendMessageW(list_, LB_RESETCONTENT, 0, 0); },
            [this](const std::u16string& line) {
                const std::wstring wide(line.begin(), line.end());
                ::SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
            });
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrW(window, GWLP_USERDATA,
                                reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        }
        auto* self = reinterpret_cast<LiteralWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_COMMAND && self && reinterpret_cast<HWND>(lParam) == self->edit_ &&
            HIWORD(wParam) == EN_CHANGE) {
            self->Fill();
            return 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr;
    HWND list_ = nullptr;
};

// Empties the edit (one change, so the list empties too) and paints.
void Clear(HWND window, HWND edit) {
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    ::UpdateWindow(window);
    Pump();
}

// Pastes the clipboard over the whole text and paints the window at once.
void PasteAndPaint(HWND window, HWND edit) {
    ::SendMessageW(edit, EM_SETSEL, 0, -1);
    ::SendMessageW(edit, WM_PASTE, 0, 0);
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void PrintJson(const std::vector<Figure>& figures) {
    std::printf("{\n  \"context\": {\"executable\": \"win32_bench.exe\", \"code_page\": %d},\n", g_page->Number());
    std::printf("  \"benchmarks\": [\n");
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const Figure& f = figures[i];
        std::printf("    {\"name\": \"%s\", \"run_name\": \"%s\", \"run_type\": \"iteration\", "
                    "\"iterations\": %d, \"real_time\": %.6f, \"cpu_time\": %.6f, "
                    "\"time_unit\": \"ms\", \"units\": %zu}%s\n",
                    f.name.c_str(), f.name.c_str(), f.iterations, f.seconds * 1e3, f.seconds * 1e3,
                    f.units, i + 1 < figures.size() ? "," : "");
    }
    std::printf("  ]\n}\n");
}

int Run() {
    g_page = &platform::ActiveCodePage();
    win32::SystemRegistry registry;
    std::unique_ptr<win32::Form1Window> form1 = win32::Form1Window::Create(
        ::GetModuleHandleW(nullptr), *g_page, registry, [] {});
    if (!form1) {
        std::fprintf(stderr, "error: Form1 could not be created\n");
        return 1;
    }
    form1->Show(SW_SHOWNORMAL);
    ::UpdateWindow(form1->hwnd());
    LiteralWindow literal(form1->hwnd(), form1->text1(), form1->list1().hwnd());
    Pump();

    const std::string page = "/cp:" + std::to_string(g_page->Number());
    std::vector<Figure> figures;
    for (std::size_t n : kSizes) {
        const std::u16string text = MixedText(n);
        if (!win32::SetClipboardText(form1->hwnd(), text)) {
            std::fprintf(stderr, "error: the clipboard could not be set\n");
            return 1;
        }
        const HWND window = form1->hwnd();
        const HWND text1 = form1->text1();
        figures.push_back(Measure("BM_Win32Paste/n:" + std::to_string(n) + page, n, 3, 50,
                                  [&] { Clear(window, text1); },
                                  [&] { PasteAndPaint(window, text1); }));
        const int rows = static_cast<int>(::SendMessageW(form1->list1().hwnd(), LVM_GETITEMCOUNT, 0, 0));
        if (rows != static_cast<int>(n)) {
            std::fprintf(stderr, "error: %d rows listed for %zu units\n", rows, n);
            return 1;
        }
        Clear(window, text1);
        if (n <= kLiteralLimit) {
            figures.push_back(Measure("BM_Win32LiteralPaste/n:" + std::to_string(n) + page, n, 1, 3,
                                      [&] { Clear(literal.hwnd(), literal.edit()); },
                                      [&] { PasteAndPaint(literal.hwnd(), literal.edit()); }));
            const auto items = static_cast<std::size_t>(::SendMessageW(literal.list(), LB_GETCOUNT, 0, 0));
            if (items != n) {
                std::fprintf(stderr, "error: the literal list holds %zu items for %zu units\n", items, n);
                return 1;
            }
            Clear(literal.hwnd(), literal.edit());
        }
        std::fprintf(stderr, "n = %zu done\n", n);
    }
    PrintJson(figures);
    return 0;
}

}  // namespace
}  // namespace glyphery::bench

int wmain() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HRESULT ole = ::OleInitialize(nullptr);
    const int result = glyphery::bench::Run();
    if (SUCCEEDED(ole)) ::OleUninitialize();
    return result;
}
