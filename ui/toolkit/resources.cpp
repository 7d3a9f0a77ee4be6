#include "ui/toolkit/resources.h"

#include "ui/toolkit/application.h"

namespace installer::ui {

platform::win32::UniqueBitmap LoadBitmapResource(int id) {
    return platform::win32::UniqueBitmap(static_cast<HBITMAP>(LoadImageA(
        Application::Current().Instance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, 0)));
}

} // namespace installer::ui
