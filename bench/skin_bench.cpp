// The shipped skin under Wine: the whole load (package check, XML parse,
// fonts, every image decoded) and full paints of the gallery's sample window
// (552 x 302, twenty-odd controls). Prints medians of N runs.
//
//   skin-bench [N]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "tools/gallery/GallerySkin.h"
#include "ui/core/Dpi.h"
#include "ui/core/Image.h"
#include "ui/core/UIWnd.h"

using namespace QuorUI;

namespace {

double Now() {
    static const double period = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return 1000.0 / static_cast<double>(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return static_cast<double>(t.QuadPart) * period;
}

struct Figures {
    double median = 0, min = 0, max = 0;
};

Figures Measure(int runs, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        run();
        ms.push_back(Now() - start);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// For runs that time only a part of themselves: the lambda returns the ms.
Figures MeasurePart(int runs, const std::function<double()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) ms.push_back(run());
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

void Print(const char* what, const Figures& f) {
    std::printf("%-52s median %7.2f ms  (min %.2f, max %.2f)\n", what, f.median, f.min, f.max);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 50);
    const HMODULE self = GetModuleHandleW(nullptr);

    // The first load of the process also starts GDI+.
    double first = 0;
    {
        const double start = Now();
        gallery::GallerySkin skin;
        if (!skin.Load(self)) {
            std::fprintf(stderr, "skin-bench: the embedded skin does not load\n");
            return 1;
        }
        first = Now() - start;
        std::printf("skin: %zu images, %zu fonts, %zu colours, %zu window templates\n", skin.Manager().Images().size(),
                    skin.Manager().Fonts().size(), skin.Manager().Colors().size(),
                    skin.Manager().WindowTemplates().size());
    }
    std::printf("%-52s %7.2f ms\n", "first load of the process (GDI+ start-up included)", first);

    // Images decode on first use; the start-up of a program pays only for
    // those its first window draws.
    Print("whole skin load (images decoded on first use)", Measure(runs, [&] {
              gallery::GallerySkin skin;
              skin.Load(self);
          }));
    Print("whole skin load, then every image decoded", Measure(runs, [&] {
              gallery::GallerySkin skin;
              skin.Load(self);
              for (const SkinImageEntry& e : skin.Manager().Images()) {
                  if (e.image) static_cast<void>(e.image->IsEmpty());  // decodes it
              }
          }));
    // Without a control factory the manager decodes no image: the rest is
    // the package check, the XML parse, fonts, colours and languages.
    Print("  of which without image decoding", Measure(runs, [&] {
              CSkinManager manager;
              if (!manager.LoadFromResource(self, L"SKIN", 219))
                  std::fputs("skin_bench: the skin did not load\n", stderr);
          }));

    gallery::GallerySkin skin;
    skin.Load(self);
    Print("  image decoding alone (every image of the skin)", Measure(runs, [&] {
              for (const SkinImageEntry& e : skin.Manager().Images()) {
                  std::vector<std::uint8_t> data;
                  skin.Manager().OpenEntry(e.info.id, data);
                  CImage_UI image;
                  image.LoadFromMemory(data.data(), data.size());
              }
          }));

    Print("sample window: build from the template", Measure(runs, [&] { skin.MakeWindow(L"900"); }));

    // The program's own windows: what a kept dialog's run pays to clone its
    // template and lay it out in its OS window (its edits make their text
    // services, its animations take their frames), against the bare clone.
    for (const wchar_t* id : {L"106", L"207", L"208", L"212", L"213", L"217", L"205", L"206"}) {
        char what[64];
        std::snprintf(what, sizeof what, "window %ls: first build (template parsed)", id);
        Print(what, MeasurePart(std::min(runs, 10), [&] {
                  gallery::GallerySkin fresh;
                  fresh.Load(self);
                  const double start = Now();
                  fresh.MakeWindow(id);
                  return Now() - start;
              }));
        HWND host = skin.OpenWindow(id, 0, 0);
        if (!host) continue;
        std::snprintf(what, sizeof what, "window %ls: clone of its template", id);
        Print(what, Measure(runs, [&] { skin.MakeWindow(id); }));
        Print("  the same made for 144 DPI", Measure(runs, [&] { skin.MakeWindow(id)->SetDpi(144); }));
        Print("  the same in its OS window, laid out", Measure(runs, [&] { skin.MakeWindow(id, host); }));
        DestroyWindow(host);
        // A kept dialog's reopening builds its tree again in its window.
        for (int dpi : {96, 144}) {
            SetWindowDpiOverride(dpi);
            HWND window = skin.OpenWindow(id, 0, 0);
            SetWindowDpiOverride(0);
            if (!window) continue;
            std::snprintf(what, sizeof what, "  rebuilt in its window at %d DPI (a reopening)", dpi);
            Print(what, Measure(runs, [&] { RebuildSkin(window); }));
            DestroyWindow(window);
        }
    }
    // The program's windows painted whole at 96 and at 144 DPI: the first
    // paint of a new copy (what an opening paints) and a repaint.
    for (const wchar_t* id : {L"106", L"207", L"208", L"212", L"213", L"217", L"205", L"206"}) {
        for (int dpi : {96, 144}) {
            auto atDpi = [&] {
                WindowPtr w = skin.MakeWindow(id);
                if (w && dpi != 96) {
                    w->SetDpi(dpi);
                    const UIRect d = w->GetDesignRect();
                    w->SetRect({0, 0, d.Width(), d.Height()});
                }
                return w;
            };
            char what[96];
            std::snprintf(what, sizeof what, "window %ls at %d DPI: first paint of a copy", id, dpi);
            Print(what, MeasurePart(runs, [&] {
                      WindowPtr w = atDpi();
                      UISurface back;
                      const double start = Now();
                      gallery::PaintWindow(*w, back);
                      return Now() - start;
                  }));
            WindowPtr w = atDpi();
            UISurface back;
            gallery::PaintWindow(*w, back);
            std::snprintf(what, sizeof what, "window %ls at %d DPI: repaint", id, dpi);
            Print(what, Measure(runs, [&] { gallery::PaintWindow(*w, back); }));
        }
    }
    Print("sample window: first full paint (surfaces created)", Measure(runs, [&] {
              WindowPtr wnd = skin.MakeWindow(L"900");
              UISurface back;
              gallery::PaintWindow(*wnd, back);
          }));
    WindowPtr wnd = skin.MakeWindow(L"900");
    std::printf("sample window: %zu controls\n", gallery::Root(*wnd).Children().size());
    UISurface back;
    gallery::PaintWindow(*wnd, back);
    Print("sample window: full repaint", Measure(runs, [&] { gallery::PaintWindow(*wnd, back); }));
    {
        // At 144 DPI: the tree made for it, its fonts made for it, the
        // images stretched (2.25 times the pixels).
        WindowPtr big = skin.MakeWindow(L"900");
        Print("sample window at 144 DPI: tree made for it", Measure(runs, [&] {
                  big->SetDpi(144);
                  big->SetDpi(96);
              }));
        big->SetDpi(144);
        const UIRect d = big->GetDesignRect();
        big->SetRect({0, 0, d.Width(), d.Height()});
        UISurface large;
        gallery::PaintWindow(*big, large);
        Print("sample window at 144 DPI: full repaint", Measure(runs, [&] { gallery::PaintWindow(*big, large); }));
    }

    // Where a repaint goes: the window alone (every control hidden), then
    // each control on its own above that.
    auto& children = gallery::Root(*wnd).Children();
    for (auto& c : children) c->SetVisible(false);
    const Figures bare = Measure(runs, [&] { gallery::PaintWindow(*wnd, back); });
    Print("  window alone (controls hidden)", bare);
    for (auto& c : children) {
        c->SetVisible(true);
        const Figures one = Measure(runs, [&] { gallery::PaintWindow(*wnd, back); });
        std::printf("    + %-20ls %6.3f ms\n", c->GetName().c_str(), one.median - bare.median);
        c->SetVisible(false);
    }
    return 0;
}
