// The row's tooltip on Windows: the list view asks Form1 for it (LVN_GETINFOTIP); the answer
// names the character and shows the row as drawn, on two lines ended by CR LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form1_fixture.h"

namespace glyphery::win32 {
namespace {

using namespace testing_support;

class RowTipTest : public Form1Fixture {
protected:
    // The tip of `row`, asked for as the control asks, with a buffer of `room` characters.
    std::wstring TipOf(int row, int room = 1024) {
        std::wstring buffer(static_cast<std::size_t>(room), L'x');
        NMLVGETINFOTIPW tip{};
        tip.hdr.hwndFrom = List();
        tip.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(List()));
        tip.hdr.code = LVN_GETINFOTIPW;
        tip.pszText = buffer.data();
        tip.cchTextMax = room;
        tip.iItem = row;
        ::SendMessageW(window_->Hwnd(), WM_NOTIFY, tip.hdr.idFrom, reinterpret_cast<LPARAM>(&tip));
        return std::wstring(buffer.c_str());
    }
};

TEST_F(RowTipTest, NamesTheCharacterAndShowsTheRowAsDrawnNeverTheRawLine) {
    SetText(u"\u00E9\r\u202E\U0001F600");
    EXPECT_NE(ListView_GetExtendedListViewStyle(List()) & LVS_EX_INFOTIP, 0u);
    const std::vector<std::wstring> tips = {
        L"U+00E9 LATIN SMALL LETTER E WITH ACUTE\r\n\u2066\u00E9\u2069 ASCII:[233]",
        L"U+000D CARRIAGE RETURN\r\n\u2066CR\u2069 ASCII:[13]",
        L"U+202E RIGHT-TO-LEFT OVERRIDE\r\n\u2066RLO\u2069 ASCII:[63]",
        L"U+D83D\r\n\u2066D83D\u2069 ASCII:[63]",
    };
    for (int row = 0; row < static_cast<int>(tips.size()); ++row) {
        EXPECT_EQ(TipOf(row), tips[static_cast<std::size_t>(row)]) << "row " << row;
    }
    EXPECT_EQ(TipOf(0, 7), L"U+00E9") << "cut to the buffer, ended properly";
    EXPECT_EQ(TipOf(99), L"") << "no such row";
}

}  // namespace
}  // namespace glyphery::win32
