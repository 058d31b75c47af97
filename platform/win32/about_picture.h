// The About box's background: the JPEG resource, decoded by the system into a bitmap, and that
// bitmap scaled once for each DPI it is drawn at.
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

    bool Empty() const { return bitmap_ == nullptr; }
    // Size in pixels, whatever density the file declares.
    SIZE Size() const { return size_; }

    // The size it is drawn at on a surface of `dpi`: its pixel size at 96 dpi, scaled like twips.
    SIZE SizeAt(int dpi) const;

    // Draws the picture with its top-left corner at (0, 0) of `dc` at SizeAt(dpi): pixel for
    // pixel at 96 dpi, otherwise from a copy scaled with the system's halftone filter, made at
    // the first drawing at that DPI.
    void Draw(HDC dc, int dpi);

private:
    ComPtr<IPicture> picture_;  // owns the bitmap
    HBITMAP bitmap_ = nullptr;
    SIZE size_{0, 0};
    UniqueBitmap scaled_;  // the picture at scaledDpi_
    int scaledDpi_ = 0;
};

}  // namespace glyphery::win32
