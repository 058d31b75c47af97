// The list's IAccessible: the list itself (role list) and its rows as simple children (role list
// item, the row's line as the name, which character it is as the description, selected and
// focused as the current row is); the window's own parts come from the system's client object.
#include "platform/win32/character_list_accessible.h"

#include <climits>
#include <new>

#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {
namespace {

// Answers a screen reader's calls from a live AccessibleRows, which the object points to but does
// not own. A call about the list or a row first checks rows_, which Disconnect sets to null, then
// reads its VARIANT as the list itself or, through Row, as one row. Questions about the list's
// parent, place and outside neighbours go to the system's object for the client area, made when
// first needed. Two things end separately: the reference count decides when the object is deleted,
// Disconnect when it stops reaching the list, so the owner has to disconnect before the rows are
// destroyed.
constexpr wchar_t kDefaultAction[] = L"Double Click";

// The length is passed along, so the copy does not stop at a NUL inside the text. The caller of
// the COM method frees the string; null means the allocation failed, which the row methods report
// as E_OUTOFMEMORY.
BSTR ToBstr(std::u16string_view text) {
    return ::SysAllocStringLen(reinterpret_cast<const wchar_t*>(text.data()), static_cast<UINT>(text.size()));
}

class CharacterListAccessible final : public IAccessible {
public:
    explicit CharacterListAccessible(AccessibleRows& rows) : rows_(&rows) {}
    CharacterListAccessible(const CharacterListAccessible&) = delete;
    CharacterListAccessible& operator=(const CharacterListAccessible&) = delete;

    // Cuts the tie to the list while outside references may still be held. The system's object is
    // released too, since it stands for the same window, and Standard makes no new one once rows_
    // is null.
    void Disconnect() {
        rows_ = nullptr;
        standard_.Reset();
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        if (object == nullptr) return E_POINTER;
        // IDispatch is answered because IAccessible derives from it, though the dispatch methods
        // below return E_NOTIMPL. This works after Disconnect as well, as it touches no rows.
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *object = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override {
        return static_cast<ULONG>(::InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = ::InterlockedDecrement(&references_);
        // After the delete no member may be read, so the count returned comes from the local copy.
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: not offered; screen readers call IAccessible directly.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count == nullptr) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        // After Disconnect, Standard returns null when it holds no object, so this fails without a
        // check of rows_ of its own.
        IAccessible* standard = Standard();
        if (standard == nullptr) return E_FAIL;
        return standard->get_accParent(parent);
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (count == nullptr) return E_POINTER;
        if (rows_ == nullptr) return E_FAIL;
        *count = static_cast<long>(std::min<std::size_t>(rows_->RowCount(), LONG_MAX));
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** dispatch) override {
        if (dispatch == nullptr) return E_POINTER;
        *dispatch = nullptr;
        if (rows_ == nullptr) return E_FAIL;
        // S_FALSE with a null dispatch tells the client that the child exists but has no object of
        // its own: it goes on asking this object with the same child id. An id outside the rows
        // gets E_INVALIDARG.
        return Row(child) ? S_FALSE : E_INVALIDARG;  // the rows are simple elements
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        if (name == nullptr) return E_POINTER;
        *name = nullptr;
        if (rows_ == nullptr) return E_FAIL;
        // The list's own name is its window text, cut to 63 characters and the closing NUL.
        if (IsSelf(child)) {
            wchar_t text[64] = {};
            ::GetWindowTextW(rows_->Window(), text, 64);
            *name = ::SysAllocString(text);
            return S_OK;
        }
        const std::optional<std::size_t> row = Row(child);
        if (!row) return E_INVALIDARG;
        *name = ToBstr(rows_->RowName(*row));
        return *name != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR* value) override {
        if (value == nullptr) return E_POINTER;
        *value = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override {
        if (description == nullptr) return E_POINTER;
        *description = nullptr;
        if (rows_ == nullptr) return E_FAIL;
        if (IsSelf(child)) return S_FALSE;
        const std::optional<std::size_t> row = Row(child);
        if (!row) return E_INVALIDARG;
        *description = ToBstr(rows_->RowDescription(*row));
        return *description != nullptr ? S_OK : E_OUTOFMEMORY;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (role == nullptr) return E_POINTER;
        ::VariantInit(role);
        if (rows_ == nullptr) return E_FAIL;
        // Row reads rows_, so it may be called only after the null check above; the other methods
        // keep the same order.
        if (!IsSelf(child) && !Row(child)) return E_INVALIDARG;
        role->vt = VT_I4;
        role->lVal = IsSelf(child) ? ROLE_SYSTEM_LIST : ROLE_SYSTEM_LISTITEM;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (state == nullptr) return E_POINTER;
        ::VariantInit(state);
        if (rows_ == nullptr) return E_FAIL;
        long flags = 0;
        if (IsSelf(child)) {
            flags = STATE_SYSTEM_FOCUSABLE | (rows_->HasFocus() ? STATE_SYSTEM_FOCUSED : 0);
            if (!::IsWindowVisible(rows_->Window())) flags |= STATE_SYSTEM_INVISIBLE;
        } else {
            const std::optional<std::size_t> row = Row(child);
            if (!row) return E_INVALIDARG;
            flags = STATE_SYSTEM_SELECTABLE | STATE_SYSTEM_FOCUSABLE;
            // Both sides are optionals, and row holds a value here, so a list without a current
            // row matches nothing. Selected follows the current row alone; focused also needs the
            // list to have the keyboard focus.
            if (rows_->CurrentRow() == row) {
                flags |= STATE_SYSTEM_SELECTED | (rows_->HasFocus() ? STATE_SYSTEM_FOCUSED : 0);
            }
            // A row scrolled out of view still exists for the reader, with its name and state, but
            // is flagged as off screen and invisible.
            if (!rows_->RowInView(*row)) flags |= STATE_SYSTEM_OFFSCREEN | STATE_SYSTEM_INVISIBLE;
        }
        state->vt = VT_I4;
        state->lVal = flags;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help == nullptr) return E_POINTER;
        *help = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file != nullptr) *file = nullptr;
        if (topic != nullptr) *topic = 0;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* shortcut) override {
        if (shortcut == nullptr) return E_POINTER;
        *shortcut = nullptr;
        return DISP_E_MEMBERNOTFOUND;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (focus == nullptr) return E_POINTER;
        ::VariantInit(focus);
        if (rows_ == nullptr) return E_FAIL;
        // S_FALSE with an empty VARIANT says that the focus is outside the list. With the focus
        // but no current row, the list itself is reported.
        if (!rows_->HasFocus()) return S_FALSE;
        focus->vt = VT_I4;
        const std::optional<std::size_t> row = rows_->CurrentRow();
        focus->lVal = row ? ChildOf(*row) : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (selection == nullptr) return E_POINTER;
        ::VariantInit(selection);
        if (rows_ == nullptr) return E_FAIL;
        const std::optional<std::size_t> row = rows_->CurrentRow();
        // At most one row is selected, so a plain child id is enough and no enumerator of several
        // is needed.
        if (!row) return S_FALSE;
        selection->vt = VT_I4;
        selection->lVal = ChildOf(*row);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        if (action == nullptr) return E_POINTER;
        *action = nullptr;
        if (rows_ == nullptr) return E_FAIL;
        if (IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
        if (!Row(child)) return E_INVALIDARG;
        *action = ::SysAllocString(kDefaultAction);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        if (rows_ == nullptr) return E_FAIL;
        // The focus is taken before the child is looked at, so SELFLAG_TAKEFOCUS on the list
        // itself moves the focus and leaves the current row alone.
        if ((flags & SELFLAG_TAKEFOCUS) != 0) ::SetFocus(rows_->Window());
        if (IsSelf(child)) return S_OK;
        const std::optional<std::size_t> row = Row(child);
        if (!row) return E_INVALIDARG;
        // Taking the focus selects the row as well, because the focused row and the selected row
        // are the same current row. Other flags change nothing and still return S_OK.
        if ((flags & (SELFLAG_TAKESELECTION | SELFLAG_TAKEFOCUS)) != 0) rows_->SelectRow(*row);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) override {
        if (left == nullptr || top == nullptr || width == nullptr || height == nullptr) return E_POINTER;
        if (rows_ == nullptr) return E_FAIL;
        if (IsSelf(child)) {
            IAccessible* standard = Standard();
            return standard != nullptr ? standard->accLocation(left, top, width, height, child) : E_FAIL;
        }
        const std::optional<std::size_t> row = Row(child);
        if (!row) return E_INVALIDARG;
        // RowRect gives client pixels, and accLocation answers in screen pixels. The rectangle is
        // mapped as two points, its top-left and bottom-right corners, before the width and height
        // are taken.
        RECT rect = rows_->RowRect(*row);
        ::MapWindowPoints(rows_->Window(), nullptr, reinterpret_cast<POINT*>(&rect), 2);
        *left = rect.left;
        *top = rect.top;
        *width = rect.right - rect.left;
        *height = rect.bottom - rect.top;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (end == nullptr) return E_POINTER;
        ::VariantInit(end);
        if (rows_ == nullptr) return E_FAIL;
        const std::size_t count = rows_->RowCount();
        std::optional<std::size_t> to;
        // From the list itself, first and last child are answered here and other directions are
        // left to the system's object. An empty list has neither child, so `to` stays empty and
        // the answer is S_FALSE.
        if (IsSelf(start)) {
            if (direction == NAVDIR_FIRSTCHILD && count > 0) {
                to = 0;
            } else if (direction == NAVDIR_LASTCHILD && count > 0) {
                to = count - 1;
            } else if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) {
                IAccessible* standard = Standard();
                return standard != nullptr ? standard->accNavigate(direction, start, end) : E_FAIL;
            }
        } else {
            const std::optional<std::size_t> row = Row(start);
            if (!row) return E_INVALIDARG;
            // With 5 rows, Next from child 2 (row 1) gives row 2, child 3. From child 5 (row 4), 4
            // + 1 < 5 fails and the answer is S_FALSE: navigation stops at the ends and does not
            // wrap.
            if ((direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) && *row + 1 < count) {
                to = *row + 1;
            } else if ((direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) && *row > 0) {
                to = *row - 1;
            }
        }
        if (!to || *to >= static_cast<std::size_t>(LONG_MAX)) return S_FALSE;
        end->vt = VT_I4;
        end->lVal = ChildOf(*to);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* child) override {
        if (child == nullptr) return E_POINTER;
        ::VariantInit(child);
        if (rows_ == nullptr) return E_FAIL;
        POINT point{x, y};
        ::ScreenToClient(rows_->Window(), &point);
        RECT client{};
        ::GetClientRect(rows_->Window(), &client);
        // A point outside the client area may lie on the window's frame, so the system's object
        // decides. Inside it, a point on no row counts as the list itself.
        if (!::PtInRect(&client, point)) {
            IAccessible* standard = Standard();
            return standard != nullptr ? standard->accHitTest(x, y, child) : S_FALSE;
        }
        const std::optional<std::size_t> row = rows_->RowAt(point);
        child->vt = VT_I4;
        child->lVal = row && *row < static_cast<std::size_t>(LONG_MAX) ? ChildOf(*row) : CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        if (rows_ == nullptr) return E_FAIL;
        if (IsSelf(child)) return DISP_E_MEMBERNOTFOUND;
        const std::optional<std::size_t> row = Row(child);
        if (!row) return E_INVALIDARG;
        rows_->ActivateRow(*row);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    // Private, so that the object is deleted through Release and cannot be made on the stack.
    ~CharacterListAccessible() = default;

    // CHILDID_SELF is 0, which is why the rows are numbered from 1: row 0 is child 1.
    static bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }
    static long ChildOf(std::size_t row) { return static_cast<long>(row + 1); }
    // The row a child id names, if there is such a row.
    std::optional<std::size_t> Row(const VARIANT& child) const {
        // Ids of 0 or less are turned away before the subtraction, which would otherwise wrap
        // round as an unsigned number. The count is asked afresh, so an id the reader kept from a
        // longer list is refused.
        if (child.vt != VT_I4 || child.lVal <= 0) return std::nullopt;
        const auto row = static_cast<std::size_t>(child.lVal) - 1;
        if (row >= rows_->RowCount()) return std::nullopt;
        return row;
    }
    // The system's object for the window's client area: its parent, place and neighbours.
    IAccessible* Standard() {
        // Made at the first need and kept. If the system cannot make it, standard_ stays empty,
        // the caller gets null, and the next call tries again.
        if (!standard_ && rows_ != nullptr) {
            ::CreateStdAccessibleObject(rows_->Window(), OBJID_CLIENT, IID_IAccessible,
                                        reinterpret_cast<void**>(standard_.Put()));
        }
        return standard_.Get();
    }

    // Starts at 1: this is the reference that CreateCharacterListAccessible hands to its caller.
    LONG references_ = 1;
    AccessibleRows* rows_;
    ComPtr<IAccessible> standard_;
};

}  // namespace

// Returns null when memory runs out instead of throwing. `rows` is kept as a pointer, so it has to
// outlive the object or be disconnected first.
IAccessible* CreateCharacterListAccessible(AccessibleRows& rows) {
    return new (std::nothrow) CharacterListAccessible(rows);
}

// The pointer must have come from CreateCharacterListAccessible, since the cast is not checked. It
// does not release the caller's reference; the caller does that afterwards.
void DisconnectCharacterListAccessible(IAccessible* accessible) {
    if (accessible != nullptr) static_cast<CharacterListAccessible*>(accessible)->Disconnect();
}

}  // namespace glyphery::win32
