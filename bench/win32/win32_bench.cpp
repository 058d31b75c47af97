// The Win32 front-end under Wine: pastes into Text1, keys typed there, the caret moved far and the
// list's row moved far until Form1 (and the details window) have painted, for the mixed text and
// each shape people paste, beside a lone edit control with Text1's styles and font; a key by the
// length of its paragraph; and the literal algorithm on a plain list box filled with LB_ADDSTRING.
// Everything is sent as messages; bench/win32/win32_driver.cpp types from outside. Google
// Benchmark is not cross-built, so this program times with QueryPerformanceCounter and prints
// its figures in the same JSON form as Google Benchmark's --benchmark_format=json, for the same
// report. Arguments: substrings of the benchmark names to run (all when none is given).
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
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

const CodePage* gPage = nullptr;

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
                                  frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, windowClass.hInstance, this);
        const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(likeEdit, WM_GETFONT, 0, 0));
        edit_ = Child(L"EDIT", likeEdit, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, font);
        list_ = Child(L"LISTBOX", likeList, WS_VSCROLL | LBS_NOINTEGRALHEIGHT, font);
        ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd_);
    }
    ~LiteralWindow() { ::DestroyWindow(hwnd_); }

    HWND Hwnd() const { return hwnd_; }
    HWND Edit() const { return edit_; }
    HWND List() const { return list_; }

private:
    HWND Child(const wchar_t* className, HWND like, DWORD style, HFONT font) {
        RECT rect{};
        ::GetWindowRect(like, &rect);
        ::MapWindowPoints(nullptr, ::GetParent(like), reinterpret_cast<POINT*>(&rect), 2);
        const HWND child =
            ::CreateWindowExW(WS_EX_CLIENTEDGE, className, L"", WS_CHILD | WS_VISIBLE | style, rect.left,
                              rect.top, rect.right - rect.left, rect.bottom - rect.top, hwnd_, nullptr,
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
            *gPage, [this] { return FetchText(); }, [this] { ::SendMessageW(list_, LB_RESETCONTENT, 0, 0); },
            [this](const std::u16string& line) {
                const std::wstring wide(line.begin(), line.end());
                ::SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
            });
    }

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            ::SetWindowLongPtrW(
                window, GWLP_USERDATA,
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

// A lone edit control of Text1's size, place and font in a window of its own: the text box's
// share of a paste or a key. `wrap`: with Text1's styles when it wraps, or when it does not.
class LoneEditWindow {
public:
    LoneEditWindow(HWND like, HWND likeEdit, bool wrap) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = &::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"GlypheryLoneEdit";
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        ::RegisterClassW(&windowClass);
        RECT frame{};
        ::GetWindowRect(like, &frame);
        hwnd_ = ::CreateWindowExW(0, windowClass.lpszClassName, L"Lone edit", WS_OVERLAPPED | WS_CAPTION,
                                  frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
        RECT rect{};
        ::GetWindowRect(likeEdit, &rect);
        ::MapWindowPoints(nullptr, ::GetParent(likeEdit), reinterpret_cast<POINT*>(&rect), 2);
        const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL |
                            ES_WANTRETURN | ES_NOHIDESEL | (wrap ? 0 : ES_AUTOHSCROLL);
        edit_ = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", style, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, hwnd_, nullptr,
                                  windowClass.hInstance, nullptr);
        ::SendMessageW(edit_, WM_SETFONT, ::SendMessageW(likeEdit, WM_GETFONT, 0, 0), TRUE);
        ::SendMessageW(edit_, EM_SETLIMITTEXT, 0, 0);
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::UpdateWindow(hwnd_);
    }
    ~LoneEditWindow() { ::DestroyWindow(hwnd_); }
    LoneEditWindow(const LoneEditWindow&) = delete;
    LoneEditWindow& operator=(const LoneEditWindow&) = delete;

    HWND Hwnd() const { return hwnd_; }
    HWND Edit() const { return edit_; }

private:
    HWND hwnd_ = nullptr;
    HWND edit_ = nullptr;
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

// Sets the edit's text and paints, untimed.
void SetAndPaint(HWND window, HWND edit, const std::u16string& text) {
    const std::wstring wide(text.begin(), text.end());
    ::SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
}

// One key typed at `caret` and painted; the next preparation takes it back with Backspace.
Figure MeasureKey(std::string name, std::size_t units, HWND window, HWND& edit, std::size_t caret) {
    bool typed = false;
    return Measure(
        std::move(name), units, 5, 200,
        [&] {
            if (typed) {
                ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
            Pump();
            ::SendMessageW(edit, EM_SETSEL, caret, caret);
            typed = true;
        },
        [&] {
            ::SendMessageW(edit, WM_CHAR, L'x', 0);
            ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        });
}

// The caret moved from the end of the text to its start and back, each time until the list
// has followed it and everything has painted; the figure is per move.
Figure MeasureFarCaret(std::string name, std::size_t units, HWND window, HWND edit) {
    ::SendMessageW(edit, EM_SETSEL, units, units);
    ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump();
    Figure figure = Measure(
        std::move(name), units, 3, 50, [] { Pump(); },
        [&] {
            for (const std::size_t to : {std::size_t{0}, units}) {
                ::SendMessageW(edit, EM_SETSEL, to, to);
                ::SendMessageW(edit, EM_SCROLLCARET, 0, 0);
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
        });
    figure.seconds /= 2;
    return figure;
}

// The list's current row moved to the last row and back to the first by End and Home in the
// list, each time until Text1 has highlighted its unit, the details window has followed and
// everything has painted; per move.
Figure MeasureFarRow(std::string name, std::size_t units, win32::Form1Window& form1, bool details) {
    const HWND list = form1.List1().Hwnd();
    ::SetFocus(list);
    const auto key = [list](WPARAM code) {
        ::SendMessageW(list, WM_KEYDOWN, code, 1);
        ::SendMessageW(list, WM_KEYUP, code, 0xC0000001);
    };
    key(VK_HOME);
    if (details) form1.OpenDetails();
    const auto paint = [&] {
        ::RedrawWindow(form1.Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        if (form1.DetailsWindow() != nullptr && form1.DetailsWindow()->Hwnd() != nullptr) {
            ::RedrawWindow(form1.DetailsWindow()->Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    };
    paint();
    Pump();
    Figure figure = Measure(
        std::move(name), units, 3, 50, [] { Pump(); },
        [&] {
            for (const WPARAM code : {WPARAM{VK_END}, WPARAM{VK_HOME}}) {
                key(code);
                paint();
            }
        });
    figure.seconds /= 2;
    if (form1.DetailsWindow() != nullptr) form1.DetailsWindow()->Close();
    return figure;
}

std::vector<std::string> gFilters;

bool Wanted(const std::string& name) {
    if (gFilters.empty()) return true;
    return std::any_of(gFilters.begin(), gFilters.end(),
                       [&](const std::string& f) { return name.find(f) != std::string::npos; });
}

void PrintJson(const std::vector<Figure>& figures) {
    std::printf("{\n  \"context\": {\"executable\": \"win32_bench.exe\", \"code_page\": %d},\n",
                gPage->Number());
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

int Run() {
    gPage = &platform::ActiveCodePage();
    win32::SystemRegistry registry;
    std::unique_ptr<win32::Form1Window> form1 =
        win32::Form1Window::Create(::GetModuleHandleW(nullptr), *gPage, registry, [] {});
    if (!form1) {
        std::fprintf(stderr, "error: Form1 could not be created\n");
        return 1;
    }
    form1->Show(SW_SHOWNORMAL);
    ::UpdateWindow(form1->Hwnd());
    LiteralWindow literal(form1->Hwnd(), form1->Text1(), form1->List1().Hwnd());
    Pump();

    const std::string page = "/cp:" + std::to_string(gPage->Number());
    std::vector<Figure> figures;
    const HWND window = form1->Hwnd();
    auto text1 = [&] { return form1->Text1(); };
    auto paste = [&](const std::string& name, std::size_t n) {
        HWND edit = text1();
        figures.push_back(Measure(
            name, n, 3, 50,
            [&] {
                Clear(window, text1());
                edit = text1();
            },
            [&] { PasteAndPaint(window, edit); }));
        const int rows = static_cast<int>(::SendMessageW(form1->List1().Hwnd(), LVM_GETITEMCOUNT, 0, 0));
        if (rows != static_cast<int>(n)) {
            std::fprintf(stderr, "error: %d rows listed for %zu units in %s\n", rows, n, name.c_str());
            return false;
        }
        return true;
    };
    for (std::size_t n : kSizes) {
        const std::string name = "BM_Win32Paste/n:" + std::to_string(n) + page;
        const std::string literalName = "BM_Win32LiteralPaste/n:" + std::to_string(n) + page;
        if (!Wanted(name) && !(n <= kLiteralLimit && Wanted(literalName))) continue;
        const std::u16string text = MixedText(n);
        if (!win32::SetClipboardText(window, text)) {
            std::fprintf(stderr, "error: the clipboard could not be set\n");
            return 1;
        }
        if (Wanted(name) && !paste(name, n)) return 1;
        Clear(window, text1());
        if (n <= kLiteralLimit && Wanted(literalName)) {
            figures.push_back(Measure(
                literalName, n, 1, 3, [&] { Clear(literal.Hwnd(), literal.Edit()); },
                [&] { PasteAndPaint(literal.Hwnd(), literal.Edit()); }));
            const auto items = static_cast<std::size_t>(::SendMessageW(literal.List(), LB_GETCOUNT, 0, 0));
            if (items != n) {
                std::fprintf(stderr, "error: the literal list holds %zu items for %zu units\n", items, n);
                return 1;
            }
            Clear(literal.Hwnd(), literal.Edit());
        }
        std::fprintf(stderr, "n = %zu done\n", n);
    }

    // Each shape at 100,000 units pasted into Form1; and at 100,000 and 1,000,000 units a key at
    // the end and one in the middle, a caret move from the end to the start and back until the
    // list has answered and painted, and the list's row moved to the far end and back (End and
    // Home in the list) until Text1's highlight and the details window follow and have painted;
    // each beside the same key or caret move in a lone edit. The lone edit wraps for text in
    // lines, as Text1; for one long paragraph it does not (wrapping a million-unit word takes the
    // stock edit minutes), which is its fastest.
    constexpr std::size_t kShapeUnits = 100'000;
    for (const std::size_t units : {kShapeUnits, std::size_t{1'000'000}}) {
        for (const Shape shape : kShapes) {
            const std::string suffix =
                "/shape:" + std::string(ShapeName(shape)) + "/n:" + std::to_string(units);
            // Whether any figure of this kind is wanted, at either place where it has two.
            const auto wanted = [&](const char* prefix) {
                const std::string name = prefix + suffix;
                return Wanted(name) || Wanted(name + "/at:end") || Wanted(name + "/at:middle");
            };
            if (!wanted("BM_Win32ShapePaste") && !wanted("BM_Win32ShapeKey") &&
                !wanted("BM_Win32BareShapeKey") && !wanted("BM_Win32CaretFar") &&
                !wanted("BM_Win32BareCaretFar") && !wanted("BM_Win32ListFar")) {
                continue;
            }
            const std::u16string text = ShapedText(shape, units);
            if (units == kShapeUnits && Wanted("BM_Win32ShapePaste" + suffix)) {
                if (!win32::SetClipboardText(window, text)) return 1;
                if (!paste("BM_Win32ShapePaste" + suffix, units)) return 1;
            }
            const std::pair<const char*, std::size_t> places[] = {{"end", text.size()},
                                                                  {"middle", text.size() / 2}};
            if (wanted("BM_Win32ShapeKey") || wanted("BM_Win32CaretFar") || wanted("BM_Win32ListFar")) {
                SetAndPaint(window, text1(), text);
            }
            for (const auto& [where, caret] : places) {
                const std::string name = "BM_Win32ShapeKey" + suffix + "/at:" + where;
                if (!Wanted(name)) continue;
                HWND edit = text1();
                figures.push_back(MeasureKey(name, units, window, edit, caret));
            }
            if (wanted("BM_Win32CaretFar")) {
                ::SetFocus(text1());
                figures.push_back(MeasureFarCaret("BM_Win32CaretFar" + suffix, units, window, text1()));
            }
            if (wanted("BM_Win32ListFar")) {
                figures.push_back(MeasureFarRow("BM_Win32ListFar" + suffix, units, *form1, true));
                // Its shares: the list and Text1 without the details window, and the details
                // window's own following of the first and the last row.
                figures.push_back(MeasureFarRow("BM_Win32ListFarAlone" + suffix, units, *form1, false));
                form1->OpenDetails();
                win32::CharacterDetailsWindow& details = *form1->DetailsWindow();
                const std::u16string& listed = form1->List1().Listing().Text();
                Figure follow = Measure(
                    "BM_Win32DetailsFollow" + suffix, units, 3, 50, [] { Pump(); },
                    [&] {
                        for (const std::size_t row : {units - 1, std::size_t{0}}) {
                            details.Follow(listed, row);
                            ::RedrawWindow(details.Hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                        }
                    });
                follow.seconds /= 2;
                figures.push_back(std::move(follow));
                details.Close();
                ::SetFocus(text1());
            }
            Clear(window, text1());
            if (wanted("BM_Win32BareShapeKey") || wanted("BM_Win32BareCaretFar")) {
                LoneEditWindow lone(window, text1(), shape == Shape::Lines);
                SetAndPaint(lone.Hwnd(), lone.Edit(), text);
                ::SetFocus(lone.Edit());
                for (const auto& [where, caret] : places) {
                    const std::string name = "BM_Win32BareShapeKey" + suffix + "/at:" + where;
                    if (!Wanted(name)) continue;
                    HWND edit = lone.Edit();
                    figures.push_back(MeasureKey(name, units, lone.Hwnd(), edit, caret));
                }
                if (wanted("BM_Win32BareCaretFar")) {
                    figures.push_back(
                        MeasureFarCaret("BM_Win32BareCaretFar" + suffix, units, lone.Hwnd(), lone.Edit()));
                }
                ::SetFocus(text1());
            }
            std::fprintf(stderr, "shape %s at %zu done\n", std::string(ShapeName(shape)).c_str(), units);
        }
    }

    // The 1,000,000-unit mixed text: the text box's share (a lone edit with Text1's styles and
    // font, and for comparison ASCII in lines), the list's share (reading Text1, listing and
    // painting the list), and a key at the end in Form1 and in the lone edit.
    constexpr std::size_t kLarge = 1'000'000;
    const std::u16string mixed = MixedText(kLarge);
    {
        LoneEditWindow lone(window, text1(), true);
        for (const auto& [label, sample] : {std::pair<const char*, std::u16string>{"mixed", mixed},
                                            {"lines", ShapedText(Shape::Lines, kLarge)}}) {
            const std::string name = "BM_Win32PasteTextBoxShare/text:" + std::string(label) + "/n:1000000";
            if (!Wanted(name)) continue;
            if (!win32::SetClipboardText(window, sample)) return 1;
            figures.push_back(Measure(
                name, kLarge, 3, 20, [&] { Clear(lone.Hwnd(), lone.Edit()); },
                [&] { PasteAndPaint(lone.Hwnd(), lone.Edit()); }));
            Clear(lone.Hwnd(), lone.Edit());
        }
        // Where the mixed text's time goes in the edit: ASCII words in lines, then each other kind
        // of the mixed text alone added to them, 100,000 units each.
        static constexpr std::pair<const char*, std::u16string_view> kKinds[] = {
            {"ascii", u""},
            {"latin1", u"caf\u00E9 \u00FC\u00F1\u00DF\u00BF "},
            {"cjk", u"\u65E5\u672C\u8A9E\u3042\u30A2 "},
            {"emoji", u"\U0001F600\U0001F680 "},
            {"controls", u"\t\x01\x1B\x07\x7F"},
            {"symbols", u"\u20AC\u00A0\u2014 "},
        };
        for (const auto& [kind, piece] : kKinds) {
            const std::string name = "BM_Win32TextBoxKind/kind:" + std::string(kind) + "/n:100000";
            if (!Wanted(name)) continue;
            std::u16string sample;
            while (sample.size() < kShapeUnits) {
                sample += u"Glyphery lists ";
                sample += piece;
                sample += u"every unit \r\n";
            }
            sample.resize(kShapeUnits);
            if (!win32::SetClipboardText(window, sample)) return 1;
            figures.push_back(Measure(
                name, kShapeUnits, 2, 10, [&] { Clear(lone.Hwnd(), lone.Edit()); },
                [&] { PasteAndPaint(lone.Hwnd(), lone.Edit()); }));
            Clear(lone.Hwnd(), lone.Edit());
        }
        if (Wanted("BM_Win32BareKey/n:1000000")) {
            SetAndPaint(lone.Hwnd(), lone.Edit(), mixed);
            HWND edit = lone.Edit();
            figures.push_back(
                MeasureKey("BM_Win32BareKey/n:1000000/at:end", kLarge, lone.Hwnd(), edit, kLarge));
            Clear(lone.Hwnd(), lone.Edit());
        }
    }
    // The same paste of the mixed text into Form1 and into the lone edit, taken in turns so
    // that both meet the same load of the machine.
    if (Wanted("BM_Win32PasteInTurns")) {
        LoneEditWindow lone(window, text1(), true);
        if (!win32::SetClipboardText(window, mixed)) return 1;
        double form1Total = 0;
        double loneTotal = 0;
        constexpr int kTurns = 3;
        for (int turn = 0; turn < kTurns; ++turn) {
            Clear(window, text1());
            double start = Now();
            PasteAndPaint(window, text1());
            form1Total += Now() - start;
            Clear(lone.Hwnd(), lone.Edit());
            start = Now();
            PasteAndPaint(lone.Hwnd(), lone.Edit());
            loneTotal += Now() - start;
        }
        figures.push_back(
            {"BM_Win32PasteInTurns/form1/n:1000000" + page, form1Total / kTurns, kTurns, kLarge});
        figures.push_back({"BM_Win32PasteInTurns/lone/n:1000000", loneTotal / kTurns, kTurns, kLarge});
        Clear(lone.Hwnd(), lone.Edit());
        Clear(window, text1());
    }
    if (Wanted("BM_Win32PasteListShare/n:1000000")) {
        SetAndPaint(window, text1(), mixed);
        win32::CharacterListView& list1 = form1->List1();
        figures.push_back(Measure(
            "BM_Win32PasteListShare/n:1000000" + page, kLarge, 3, 50,
            [&] {
                list1.ShowCharacters({}, 0);
                ::RedrawWindow(list1.Hwnd(), nullptr, nullptr, RDW_UPDATENOW);
            },
            [&] {
                FillCharacterList(*form1, list1);
                ::RedrawWindow(list1.Hwnd(), nullptr, nullptr, RDW_UPDATENOW);
            }));
        Clear(window, text1());
    }
    // A key at the end and in the middle of the mixed text with the Findings window closed and
    // open (its counting caught up before each key, as between a user's keys), until painted.
    if (Wanted("BM_Win32KeyFindings")) {
        SetAndPaint(window, text1(), mixed);
        HWND edit = text1();
        for (const int open : {0, 1}) {
            if (open == 1) {
                form1->OpenFindings();
                Pump();
            }
            for (const auto& [where, caret] :
                 {std::pair<const char*, std::size_t>{"end", kLarge}, {"middle", kLarge / 2}}) {
                const std::string name =
                    "BM_Win32KeyFindings/n:1000000/findings_open:" + std::to_string(open) + "/at:" + where +
                    page;
                figures.push_back(MeasureKey(name, kLarge, window, edit, caret));
            }
        }
        // The same key with the idle work after it, until the Findings window is up to date and
        // painted again: what the window costs between two keys.
        bool typed = false;
        figures.push_back(Measure(
            "BM_Win32KeyFindingsCatchUp/n:1000000/at:end" + page, kLarge, 5, 100,
            [&] {
                if (typed) ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
                Pump();
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                ::SendMessageW(edit, EM_SETSEL, kLarge, kLarge);
                typed = true;
            },
            [&] {
                ::SendMessageW(edit, WM_CHAR, L'x', 0);
                Pump();
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                if (form1->Findings() != nullptr) {
                    ::RedrawWindow(form1->Findings()->Hwnd(), nullptr, nullptr,
                                   RDW_UPDATENOW | RDW_ALLCHILDREN);
                }
            }));
        if (typed) ::SendMessageW(edit, WM_CHAR, VK_BACK, 0);
        Pump();
        if (form1->Findings() != nullptr) form1->Findings()->Close();
        Clear(window, text1());
    }
    // F8 in the list from its first row to the one finding, the last of 1,000,000 units of text
    // in lines (its line ends made spaces: one form of line end, no finding), until the list and
    // Text1 have painted; the findings not counted before.
    if (Wanted("BM_Win32NextFinding")) {
        std::u16string lone = ShapedText(Shape::Lines, kLarge);
        for (char16_t& unit : lone) {
            if (unit == u'\r' || unit == u'\n') unit = u' ';
        }
        lone.back() = u'\u202E';
        SetAndPaint(window, text1(), lone);
        win32::CharacterListView& list1 = form1->List1();
        ::SetFocus(list1.Hwnd());
        Figure next = Measure(
            "BM_Win32NextFinding/n:1000000" + page, kLarge, 3, 20,
            [&] {
                list1.MakeCurrent(0);
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                Pump();
            },
            [&] {
                ::SendMessageW(list1.Hwnd(), WM_KEYDOWN, VK_F8, 0);
                ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            });
        if (list1.CurrentRow() != std::optional<std::size_t>(kLarge - 1)) {
            std::fprintf(stderr, "error: F8 did not reach the finding at the end\n");
            return 1;
        }
        figures.push_back(std::move(next));
        ::SetFocus(text1());
        Clear(window, text1());
    }
    if (Wanted("BM_Win32Key/n:1000000")) {
        SetAndPaint(window, text1(), mixed);
        HWND edit = text1();
        figures.push_back(MeasureKey("BM_Win32Key/n:1000000/at:end", kLarge, window, edit, kLarge));
        Clear(window, text1());
    }

    // What a key costs by the length of the paragraph it is typed in: one paragraph of p units
    // of one long word, a key at its start, in its middle and at its end, in a lone edit that
    // wraps (p up to 10,000: past that it takes minutes to lay out) and in one that does not,
    // and in Form1, whose Text1 shows a long paragraph in pieces. And 100,000 units in
    // paragraphs of p units pasted into the lone wrapping edit.
    for (const std::size_t p : {72u, 200u, 400u, 1000u, 2000u, 4000u, 10000u, 100000u, 1000000u}) {
        const std::u16string word = ShapedText(Shape::LongWord, p);
        const std::pair<const char*, std::size_t> places[] = {{"start", 0}, {"middle", p / 2}, {"end", p}};
        for (const bool wraps : {true, false}) {
            const std::string prefix =
                "BM_Win32ParagraphKey/p:" + std::to_string(p) + "/wrap:" + (wraps ? "on" : "off") + "/at:";
            if ((wraps && p > 10000) || !Wanted(prefix)) continue;
            LoneEditWindow lone(window, text1(), wraps);
            SetAndPaint(lone.Hwnd(), lone.Edit(), word);
            ::SetFocus(lone.Edit());
            for (const auto& [where, caret] : places) {
                HWND edit = lone.Edit();
                figures.push_back(MeasureKey(prefix + where, p, lone.Hwnd(), edit, caret));
            }
            ::SetFocus(text1());
        }
        const std::string form1Prefix = "BM_Win32ParagraphKey/p:" + std::to_string(p) + "/text1/at:";
        if (Wanted(form1Prefix)) {
            SetAndPaint(window, text1(), word);
            ::SetFocus(text1());
            for (const auto& [where, caret] : places) {
                HWND edit = text1();
                figures.push_back(MeasureKey(form1Prefix + where, p, window, edit, caret));
            }
            Clear(window, text1());
        }
        const std::string pasteName = "BM_Win32WrapPaste/p:" + std::to_string(p) + "/n:100000";
        if (p <= 10000 && Wanted(pasteName)) {
            LoneEditWindow lone(window, text1(), true);
            std::u16string paragraphs;
            while (paragraphs.size() < kShapeUnits) {
                paragraphs += word.substr(0, std::min(p, kShapeUnits - paragraphs.size()));
                paragraphs += u"\r\n";
            }
            paragraphs.resize(kShapeUnits);
            if (!win32::SetClipboardText(window, paragraphs)) return 1;
            figures.push_back(Measure(
                pasteName, kShapeUnits, 1, 5, [&] { Clear(lone.Hwnd(), lone.Edit()); },
                [&] { PasteAndPaint(lone.Hwnd(), lone.Edit()); }));
        }
        std::fprintf(stderr, "p = %zu done\n", p);
    }
    // Copy All: every row's readable line, CR LF between rows, built from a list filled
    // directly (Text1 cannot hold 10,000,000 units), for the mixed text and each shape; and at
    // 1,000,000 units with the clipboard's copy too.
    {
        win32::CharacterListView& list1 = form1->List1();
        std::size_t built = 0;
        for (const std::size_t n : {1'000'000u, 10'000'000u}) {
            // One sample at a time: the address space of a 32-bit program holds only a few
            // texts of 10,000,000 units beside their listing's copy.
            std::vector<std::string> labels{"mixed"};
            for (const Shape shape : kShapes) {
                labels.emplace_back(ShapeName(shape));
            }
            for (std::size_t k = 0; k < labels.size(); ++k) {
                const std::string name =
                    "BM_Win32CopyAllBuild/text:" + labels[k] + "/n:" + std::to_string(n) + page;
                if (!Wanted(name)) continue;
                list1.ShowCharacters(k == 0 ? MixedText(n) : ShapedText(kShapes[k - 1], n), 0);
                try {
                    figures.push_back(Measure(
                        name, n, 1, 5, [] {}, [&] { built = list1.AllReadableLines().size(); }));
                } catch (const std::bad_alloc&) {
                    std::fprintf(stderr, "error: %s: no memory for the copied text\n", name.c_str());
                    return 1;
                }
                std::fprintf(stderr, "%s: %.1f ms, %zu units of text copied\n", name.c_str(),
                             figures.back().seconds * 1e3, built);
            }
            const std::string clipboardName = "BM_Win32CopyAllToClipboard/n:" + std::to_string(n) + page;
            if (Wanted(clipboardName)) {
                list1.ShowCharacters(MixedText(n), 0);
                bool copied = true;
                figures.push_back(Measure(
                    clipboardName, n, 1, 3, [] {}, [&] { copied = list1.CopyAllLines() && copied; }));
                if (!copied) {
                    std::fprintf(stderr, "error: %s: the clipboard did not take the listing\n",
                                 clipboardName.c_str());
                    return 1;
                }
                std::fprintf(stderr, "%s: %.1f ms\n", clipboardName.c_str(), figures.back().seconds * 1e3);
            }
        }
        list1.ShowCharacters({}, 0);
        Clear(window, text1());
    }

    // The caret and the list following each other, the mixed text in Text1 (100,000 units:
    // the system's edit moves its caret in time that grows with the text): the caret put at 16
    // places far apart (the list's row follows), beside the same EM_SETSEL in a lone edit; and
    // the list's row moved to as many rows (Text1 highlights the unit and scrolls to it), beside
    // the same selection and scroll in the lone edit. Figures are per move.
    if (Wanted("BM_Win32CaretToRow") || Wanted("BM_Win32RowToText1") || Wanted("BM_Win32BareCaret")) {
        constexpr std::size_t kLinkUnits = 100'000;
        const std::u16string linked = MixedText(kLinkUnits);
        constexpr int kMoves = 16;
        const auto placeOf = [&](int i) { return static_cast<WPARAM>((i * 7919u * 127u) % kLinkUnits); };
        const auto perMove = [&](Figure figure) {
            figure.seconds /= kMoves;
            std::fprintf(stderr, "%s: %.1f us a move\n", figure.name.c_str(), figure.seconds * 1e6);
            figures.push_back(std::move(figure));
        };
        SetAndPaint(window, text1(), linked);
        ::SetFocus(text1());
        perMove(Measure(
            "BM_Win32CaretToRow/n:100000", kLinkUnits, 3, 20, [] {},
            [&] {
                for (int i = 0; i < kMoves; ++i) ::SendMessageW(text1(), EM_SETSEL, placeOf(i), placeOf(i));
            }));
        HWND listView = form1->List1().Hwnd();
        ::SetFocus(listView);
        perMove(Measure(
            "BM_Win32RowToText1/n:100000", kLinkUnits, 3, 20, [] {},
            [&] {
                for (int i = 0; i < kMoves; ++i) {
                    ListView_SetItemState(listView, static_cast<int>(placeOf(i)),
                                          LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                }
            }));
        // The list control's own share: rows made current with nothing following them, in this
        // list and in one of 1,000 rows.
        form1->List1().SetActions({});
        for (const std::size_t rows : {kLinkUnits, std::size_t{1000}}) {
            if (rows != kLinkUnits) form1->List1().ShowCharacters(linked.substr(0, rows), 0);
            perMove(Measure(
                "BM_Win32BareRowMove/n:" + std::to_string(rows), rows, 3, 20, [] {},
                [&] {
                    for (int i = 0; i < kMoves; ++i) {
                        ListView_SetItemState(listView, static_cast<int>(placeOf(i) % rows),
                                              LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
                    }
                }));
        }
        Clear(window, text1());
        LoneEditWindow lone(window, text1(), true);
        SetAndPaint(lone.Hwnd(), lone.Edit(), linked);
        perMove(Measure(
            "BM_Win32BareCaretMove/n:100000", kLinkUnits, 3, 20, [] {},
            [&] {
                for (int i = 0; i < kMoves; ++i)
                    ::SendMessageW(lone.Edit(), EM_SETSEL, placeOf(i), placeOf(i));
            }));
        perMove(Measure(
            "BM_Win32BareCaretMarkAndScroll/n:100000", kLinkUnits, 3, 20, [] {},
            [&] {
                for (int i = 0; i < kMoves; ++i) {
                    ::SendMessageW(lone.Edit(), EM_SETSEL, placeOf(i), placeOf(i) + 1);
                    ::SendMessageW(lone.Edit(), EM_SCROLLCARET, 0, 0);
                }
            }));
        Clear(lone.Hwnd(), lone.Edit());
    }
    PrintJson(figures);
    return 0;
}

}  // namespace
}  // namespace glyphery::bench

int wmain(int argc, wchar_t** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::wstring argument(argv[i]);
        glyphery::bench::gFilters.emplace_back(argument.begin(), argument.end());
    }
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&controls);
    const HRESULT ole = ::OleInitialize(nullptr);
    const int result = glyphery::bench::Run();
    if (SUCCEEDED(ole)) ::OleUninitialize();
    return result;
}
