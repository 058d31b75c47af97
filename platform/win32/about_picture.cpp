// OleLoadPicture over a stream on a copy of the resource bytes; a plain BitBlt at 96 dpi, and at
// other DPIs a BitBlt of a copy scaled once with HALFTONE.
#include "platform/win32/about_picture.h"

#include <cstring>

#include "core/twips.h"

namespace glyphery::win32 {

// Turns an image resource into a bitmap once, then paints it at the top left of a device context
// at whatever DPI the caller asks for. The constructor leaves the bitmap null on each failure, and
// drawing then does nothing. Drawing first works out the target size: an unchanged size is copied
// directly, another goes through a scaled copy that is kept until the DPI changes.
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
    // A stream over global memory needs a movable block, so the read-only resource bytes are
    // copied into one.
    UniqueGlobalMemory copy(::GlobalAlloc(GMEM_MOVEABLE, size));
    void* target = copy ? ::GlobalLock(copy.Get()) : nullptr;
    if (target == nullptr) {
        return;
    }
    std::memcpy(target, bytes, size);
    ::GlobalUnlock(copy.Get());

    ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(copy.Get(), TRUE, stream.Put()))) {
        return;
    }
    // Up to here an early return frees the block through `copy`; keeping it after this point would
    // free it twice.
    static_cast<void>(copy.Release());  // the stream frees it
    if (FAILED(::OleLoadPicture(stream.Get(), static_cast<LONG>(size), FALSE, IID_IPicture,
                                reinterpret_cast<void**>(picture_.Put())))) {
        return;
    }
    OLE_HANDLE handle = 0;
    SHORT type = PICTYPE_UNINITIALIZED;
    // The handle is a bitmap only for this picture type; an icon or metafile is dropped.
    if (FAILED(picture_->get_Type(&type)) || type != PICTYPE_BITMAP ||
        FAILED(picture_->get_Handle(&handle))) {
        picture_.Reset();
        return;
    }
    // The handle still belongs to the picture, so `picture_` has to live as long as `bitmap_` is
    // used.
    bitmap_ = reinterpret_cast<HBITMAP>(static_cast<UINT_PTR>(handle));
    BITMAP description{};
    if (::GetObjectW(bitmap_, sizeof description, &description) == 0) {
        bitmap_ = nullptr;
        picture_.Reset();
        return;
    }
    size_ = {description.bmWidth, description.bmHeight};
}

SIZE AboutPicture::SizeAt(int dpi) const {
    // 1440 / 96 = 15 twips per pixel: a width of 400 becomes 6000 twips, which is 600 pixels at
    // 144 dpi and 400 again at 96.
    constexpr int kTwipsPerPixelAt96 = kTwipsPerInch / 96;
    return {TwipsToPixels(size_.cx * kTwipsPerPixelAt96, dpi),
            TwipsToPixels(size_.cy * kTwipsPerPixelAt96, dpi)};
}

void AboutPicture::Draw(HDC dc, int dpi) {
    if (bitmap_ == nullptr) {
        return;
    }
    const UniqueMemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    const SIZE target = SizeAt(dpi);
    if (target.cx == size_.cx && target.cy == size_.cy) {
        const SelectedObject selected(memory.Get(), bitmap_);
        ::BitBlt(dc, 0, 0, size_.cx, size_.cy, memory.Get(), 0, 0, SRCCOPY);
        return;
    }
    if (!scaled_ || scaledDpi_ != dpi) {
        // Made compatible with `dc`, because a new memory DC holds a monochrome bitmap and would
        // give a monochrome copy.
        scaled_.Reset(::CreateCompatibleBitmap(dc, target.cx, target.cy));
        scaledDpi_ = scaled_ ? dpi : 0;
        const UniqueMemoryDc source(::CreateCompatibleDC(dc));
        if (!scaled_ || !source) {  // no memory for the copy: scaled straight onto `dc`
            scaled_.Reset();
            // With the cache marked empty, the next draw tries to build the copy again.
            scaledDpi_ = 0;
            const SelectedObject from(memory.Get(), bitmap_);
            const int oldMode = ::SetStretchBltMode(dc, HALFTONE);
            // The caller's DC gets its brush origin and stretch mode back afterwards.
            POINT oldOrigin{};
            ::SetBrushOrgEx(dc, 0, 0, &oldOrigin);
            ::StretchBlt(dc, 0, 0, target.cx, target.cy, memory.Get(), 0, 0, size_.cx, size_.cy, SRCCOPY);
            ::SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
            ::SetStretchBltMode(dc, oldMode);
            return;
        }
        // Both selections end with this block, so `scaled_` is free to be selected again below.
        const SelectedObject into(memory.Get(), scaled_.Get());
        const SelectedObject from(source.Get(), bitmap_);
        ::SetStretchBltMode(memory.Get(), HALFTONE);
        ::SetBrushOrgEx(memory.Get(), 0, 0, nullptr);  // as HALFTONE asks
        ::StretchBlt(memory.Get(), 0, 0, target.cx, target.cy, source.Get(), 0, 0, size_.cx, size_.cy,
                     SRCCOPY);
    }
    const SelectedObject selected(memory.Get(), scaled_.Get());
    ::BitBlt(dc, 0, 0, target.cx, target.cy, memory.Get(), 0, 0, SRCCOPY);
}

}  // namespace glyphery::win32
