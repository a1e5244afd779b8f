// buttons-gallery-shot ID FILE: paints a gallery window of the shipped skin
// with the button and static classes, in the states its controls' names ask
// for, and saves it as PNG (under Wine, Z:\tmp\x.png is the host's /tmp/x.png).
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cstdio>
#include <string>

#include "tests/native/ui_buttons/ButtonGallery.h"
#include "ui/core/Image.h"

using namespace QuorUI;

int main() {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3) {
        std::fprintf(stderr, "usage: buttons-gallery-shot ID FILE\n");
        return 2;
    }
    const std::wstring id = argv[1];
    const std::wstring path = argv[2];
    LocalFree(argv);
    gallery::GallerySkin skin;
    fendrel_test::RegisterButtonFamily(skin);
    if (!skin.Load()) {
        std::fprintf(stderr, "buttons-gallery-shot: the embedded skin does not load\n");
        return 1;
    }
    WindowPtr wnd = skin.MakeWindow(id);
    if (!wnd) {
        std::fprintf(stderr, "buttons-gallery-shot: no window %ls\n", id.c_str());
        return 1;
    }
    fendrel_test::ApplyNamedStates(gallery::Root(*wnd));
    UISurface back;
    if (!gallery::PaintWindow(*wnd, back) || !SaveSurfacePng(back, path)) {
        std::fprintf(stderr, "buttons-gallery-shot: cannot paint or save %ls\n", path.c_str());
        return 1;
    }
    return 0;
}
