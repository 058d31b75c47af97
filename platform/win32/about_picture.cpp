// OleLoadPicture over a stream on a copy of the resource bytes, then a plain BitBlt.
#include "platform/win32/about_picture.h"

#include <cstring>

namespace glyphery::win32 {

AboutPicture::AboutPicture(HMODULE module, int resourceId) {
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(resourceId), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    if (found == nullptr) {
        return;
    }
    const DWORD size = ::SizeofResource(module, found);
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* bytes = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) {
        return;
    }
    UniqueGlobalMemory copy(::GlobalAlloc(GMEM_MOVEABLE, size));
    void* target = copy ? ::GlobalLock(copy.get()) : nullptr;
    if (target == nullptr) {
        return;
    }
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(copy.get());

    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(copy.get(), TRUE, stream.put()))) {
        return;
    }
    static_cast<void>(copy.release());  // the stream frees it
    if (FAILED(::OleLoadPicture(stream.get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(picture_.put())))) {
        return;
    }
    OLE_HANDLE handle = 0;
    SHORT type = PICTYPE_UNINITIALIZED;
    if (FAILED(picture_->get_Type(&type)) || type != PICTYPE_BITMAP ||
        FAILED(picture_->get_Handle(&handle))) {
        picture_.reset();
        return;
    }
    bitmap_ = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP description{};
    if (::GetObjectW(bitmap_, sizeof description, &description) == 0) {
        bitmap_ = nullptr;
        picture_.reset();
        return;
    }
    size_ = {description.bmWidth, description.bmHeight};
}

void AboutPicture::Draw(HDC dc) const {
    if (bitmap_ == nullptr) {
        return;
    }
    const UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    const SelectedObject selected(memory.get(), bitmap_);
    ::BitBlt(dc, 0, 0, size_.cx, size_.cy, memory.get(), 0, 0, SRCCOPY);
}

}  // namespace glyphery::win32
