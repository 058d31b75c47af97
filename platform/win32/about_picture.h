// The About box's background: the JPEG resource, decoded by the system into a bitmap.
#pragma once

#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "platform/win32/unique_handles.h"

namespace glyphery::win32 {

class AboutPicture {
public:
    // Decodes resource `resourceId` (RCDATA) of `module` with OleLoadPicture; an empty
    // picture when the resource is missing or cannot be decoded.
    AboutPicture(HMODULE module, int resourceId);

    bool empty() const { return bitmap_ == nullptr; }
    // Size in pixels, whatever density the file declares.
    SIZE size() const { return size_; }

    // Draws the picture pixel for pixel with its top-left corner at (0, 0) of `dc`.
    void Draw(HDC dc) const;

private:
    ComPtr<IPicture> picture_;  // owns the bitmap
    HBITMAP bitmap_ = nullptr;
    SIZE size_{0, 0};
};

}  // namespace glyphery::win32
