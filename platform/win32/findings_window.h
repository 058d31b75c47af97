// The Findings window on Windows: a window of its own, owned by Form1 and not modal, with the
// summary, the findings as an owner-data list view, a status line, a check box per category and
// Copy Repaired Text; Tab moves between them, Enter or a double click chooses a row, Esc closes it.
#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "findings/finding_category.h"
#include "main_window/form1_views.h"
#include "platform/win32/unique_handles.h"
#include "platform/win32/window_base.h"

namespace glyphery::win32 {

class FindingsWindow final : public FindingsView, public WindowBase {
public:
    // What the window asks of Form1: the text of a row of its list, a row chosen, a category's
    // check box changed, Copy Repaired Text pressed.
    struct Actions {
        std::function<std::u16string(std::size_t)> rowText;
        std::function<void(std::size_t)> chosen;
        std::function<void(findings::FindingCategory, bool shown)> categoryShown;
        std::function<void()> copyRepairedText;
    };

    FindingsWindow(HINSTANCE instance, HWND owner, Actions actions);
    ~FindingsWindow() override;
    FindingsWindow(const FindingsWindow&) = delete;
    FindingsWindow& operator=(const FindingsWindow&) = delete;

    // FindingsView. Open creates the window at its first call, beside its owner, and shows it;
    // `activate`: it becomes the active window with the focus in its list.
    bool IsOpen() const override;
    void Open(bool activate) override;
    void ShowSummary(std::u16string_view summary) override;
    void ShowFindingCount(std::size_t count, std::size_t unchanged) override;
    void ShowStatus(std::u16string_view status) override;

    // Hides the window (Esc and its close button do the same), the activation handed back to
    // its owner when it was active; it keeps its check boxes for the next Open.
    void Close();
    // Whether `window` is this window or one of its controls.
    bool Holds(HWND window) const;
    // The dialog keys of the window for a message the loop is about to translate (Tab, Shift+Tab,
    // Enter, Esc, the access keys): true when the message was used.
    bool PreTranslateMessage(MSG& message);

    HWND List() const { return list_; }
    HWND Summary() const { return summary_; }
    HWND Status() const { return status_; }
    HWND CheckBox(findings::FindingCategory category) const;
    HWND CopyButton() const { return copy_; }

    // Its client area when it opens, in twips (pixels at its monitor's DPI). It can be resized.
    static constexpr int kClientWidthTwips = 7200;
    static constexpr int kClientHeightTwips = 6600;

private:
    bool Create();
    // Makes the controls; false when one of them cannot be made.
    bool OnCreate() override;
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnWindowGone() override;
    LRESULT OnCommand(int id, int code);
    LRESULT OnNotify(const NMHDR& header);
    void LayOutForDpi(int dpi) override;
    // Places the controls for the client area and the DPI.
    void Layout();
    void ChooseSelectedRow();

    HINSTANCE instance_;
    HWND owner_;
    Actions actions_;
    HWND summary_ = nullptr;
    HWND list_ = nullptr;
    HWND status_ = nullptr;
    std::array<HWND, findings::kCategoryCount> checks_{};
    HWND copy_ = nullptr;
    UniqueFont font_;
    std::size_t count_ = 0;
    int summaryLines_ = 3;  // the summary's lines, three at least: its place grows with them
    std::wstring rowText_;  // the text of the row the list view asked for last
};

}  // namespace glyphery::win32
