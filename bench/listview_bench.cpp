// The list view under Wine: 1,000 rows of the gallery's five-column device
// list inserted in one batch, with every cell's text written on RowCreated,
// then laid out and the whole window painted once; and a one-line scroll
// with the repaint of the rows. Template 930 has a static inside each cell,
// 933 draws each cell's text on the item template itself. Then the same
// insertion and layout in a real skinned window, as the program's lists are:
// there every layout also keeps the window's tooltip tools. Prints the medians of the
// wall-clock times of N runs and the mean CPU time of this thread per run
// (the thread's times tick coarsely, so only their sum over the runs is
// read; on a busy machine the CPU figures are the ones to compare).
// Last, the main window's own list (template 106, shown, kept by
// CDeviceList as the program keeps it) with 1,000 appliances: a sort, a
// filter and its clearing, and a discovery that finds all 1,000 again,
// unchanged and with every one changed; each measured with the paint that
// follows it, and the paints counted.
//
//   listview-bench [N] [DPI]
//
// With DPI (144, say) every window is laid out, lettered and drawn at that
// DPI, as the program does on such a monitor; the printed sizes are the
// pixels at that DPI.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "device/DeviceRecord.h"
#include "mainwnd/DeviceList.h"
#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"

using namespace QuorUI;

namespace {

constexpr int kRows = 1000;
// The DPI every window is made for (the command line's, else 96).
int g_dpi = kBaseDpi;

// A window of the template laid out at g_dpi, as a real window at that DPI is.
WindowPtr MakeAtDpi(gallery::GallerySkin& skin, const wchar_t* templateName) {
    WindowPtr wnd = skin.MakeWindow(templateName);
    if (wnd && g_dpi != kBaseDpi) {
        wnd->SetDpi(g_dpi);
        const UIRect d = wnd->GetDesignRect();
        wnd->SetRect({0, 0, d.Width(), d.Height()});
    }
    return wnd;
}

// A length of the skin's 96-DPI units in pixels at g_dpi.
int Px(int units) {
    return ScaleToDpi(units, g_dpi);
}

double Now() {
    using Ms = std::chrono::duration<double, std::milli>;
    return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// This thread's user and kernel time in milliseconds.
double CpuNow() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0;
    auto ms = [](const FILETIME& f) {
        return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
}

struct Run {
    double insert = 0, layout = 0, paint = 0, total = 0, scroll = 0, emptyPaint = 0;
};

// Wall-clock and CPU time of one phase.
struct Phase {
    explicit Phase(double& wall, double& cpu) : wall_(wall), cpu_(cpu), start_(Now()), cpuStart_(CpuNow()) {}
    ~Phase() {
        wall_ = Now() - start_;
        cpu_ = CpuNow() - cpuStart_;
    }
    double& wall_;
    double& cpu_;
    double start_, cpuStart_;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Measure(gallery::GallerySkin& skin, const wchar_t* templateName, int runs) {
    std::vector<Run> figures, cpuFigures;
    for (int r = 0; r < runs + 1; ++r) {
        WindowPtr wnd = MakeAtDpi(skin, templateName);
        auto* list = wnd ? dynamic_cast<CQuorListView*>(gallery::Root(*wnd).FindChild(L"data_view")) : nullptr;
        if (!list) {
            std::fprintf(stderr, "listview-bench: the template has no list \"data_view\"\n");
            return false;
        }
        Run run, cpu;
        {
            // The yardstick: the same window's first paint without rows.
            WindowPtr empty = MakeAtDpi(skin, templateName);
            UISurface emptyBack;
            Phase phase(run.emptyPaint, cpu.emptyPaint);
            gallery::PaintWindow(*empty, emptyBack);
        }
        gallery::DeviceRowWriter writer;
        list->RowCreated.Connect(&writer, &gallery::DeviceRowWriter::OnRowCreated);
        UISurface back;
        {
            Phase phase(run.insert, cpu.insert);
            list->SetBatch(true);
            for (int i = 0; i < kRows; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
        }
        {
            Phase phase(run.layout, cpu.layout);
            list->SetBatch(false);
        }
        {
            Phase phase(run.paint, cpu.paint);
            gallery::PaintWindow(*wnd, back);
        }
        run.total = run.insert + run.layout + run.paint;
        cpu.total = cpu.insert + cpu.layout + cpu.paint;
        {
            // One line down, then the rows' part of the window repainted.
            Phase phase(run.scroll, cpu.scroll);
            list->OnScroll(ScrollLineDown, 0, list->GetVScrollbar());
            gallery::Root(*wnd).Paint(back, list->RowsViewport());
        }
        if (list->GetScrollOffset() != Px(10) || list->GetRowCount() != kRows) {
            std::fprintf(stderr, "listview-bench: the list did not take the rows or the scroll\n");
            return false;
        }
        if (r > 0) {  // the first run warms the caches
            figures.push_back(run);
            cpuFigures.push_back(cpu);
        }
    }
    auto column = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& run : figures) v.push_back(run.*field);
        return Median(v);
    };
    auto cpuMean = [&](double Run::*field) {
        double sum = 0;
        for (const Run& run : cpuFigures) sum += run.*field;
        return sum / static_cast<double>(cpuFigures.size());
    };
    std::printf("%ls: %d rows x 5 columns, %d runs, %d DPI (the window %d x %d)   wall (median)   CPU (mean)\n",
                templateName, kRows, runs, g_dpi, Px(600), Px(360));
    const struct {
        const char* what;
        double Run::*field;
    } rows[] = {
        {"batch insert (clones, RowCreated writes 5 cells)", &Run::insert},
        {"end of batch: layout of every row", &Run::layout},
        {"paint of the whole window", &Run::paint},
        {"insert + layout + paint (goal < 50 ms)", &Run::total},
        {"scroll one line + repaint of the rows", &Run::scroll},
        {"yardstick: first paint of the window without rows", &Run::emptyPaint},
    };
    for (const auto& row : rows) {
        std::printf("  %-50s %8.2f ms  %8.2f ms\n", row.what, column(row.field), cpuMean(row.field));
    }
    return true;
}

// Insertion and the end of the batch in a skinned OS window (not shown).
bool MeasureInWindow(gallery::GallerySkin& skin, const wchar_t* templateName, int runs) {
    std::vector<double> layouts;
    for (int r = 0; r < runs + 1; ++r) {
        HWND hwnd = skin.OpenWindow(templateName, 0, 0);
        CUIWnd* window = hwnd ? CUIWnd::FromHandle(hwnd) : nullptr;
        auto* list = window ? dynamic_cast<CQuorListView*>(window->Root()->FindChild(L"data_view")) : nullptr;
        if (!list) {
            std::fprintf(stderr, "listview-bench: no window with a list \"data_view\"\n");
            if (hwnd) DestroyWindow(hwnd);
            return false;
        }
        gallery::DeviceRowWriter writer;
        list->RowCreated.Connect(&writer, &gallery::DeviceRowWriter::OnRowCreated);
        list->SetBatch(true);
        for (int i = 0; i < kRows; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
        const double start = Now();
        list->SetBatch(false);
        if (r > 0) layouts.push_back(Now() - start);
        DestroyWindow(hwnd);
    }
    std::printf("%ls in a skinned window, %d runs:\n  %-50s %8.2f ms\n", templateName, runs,
                "end of batch: layout of every row, tooltip tools", Median(layouts));
    return true;
}

// 1,000 appliances of every type; with `changed`, each with another state
// and address, as after the whole LAN restarted.
std::vector<DeviceRecord> Appliances(bool changed) {
    static const char* const kFamilies[] = {"ds1", "kvm", "ka2", "qxb", "rtz", "p\xF2_"};
    std::vector<DeviceRecord> found;
    for (int i = 0; i < kRows; ++i) {
        DeviceRecord r;
        const std::string sn = std::to_string(301900000000LL + i);
        std::memcpy(r.data() + record_field::Sn, sn.data(), sn.size());
        std::memcpy(r.data() + 24, kFamilies[i % 6], 3);
        const std::string version = i % 6 == 4 ? "V2.1#TR-600#x" : "V3.2." + std::to_string(i % 10);
        std::memcpy(r.data() + record_field::Version, version.data(), version.size());
        const std::string ip =
            "10." + std::to_string(changed ? 1 : 0) + "." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1);
        std::memcpy(r.data() + record_field::Ip, ip.data(), ip.size());
        const std::uint8_t mac[6] = {
            0x02, 0x7a, 0x31, 0x00, static_cast<std::uint8_t>(i >> 8), static_cast<std::uint8_t>(i)};
        std::memcpy(r.data() + record_field::ShownMac, mac, 6);
        r[record_field::State] = changed ? (i % 3 != 0) : 1;
        found.push_back(r);
    }
    // Replies come in no particular order.
    std::reverse(found.begin(), found.end());
    return found;
}

// Dispatches what the window has queued; the paints it dispatched.
int PumpPaints(HWND window) {
    int paints = 0;
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_PAINT && msg.hwnd == window) ++paints;
        DispatchMessageW(&msg);
    }
    return paints;
}

bool MeasureMainList(gallery::GallerySkin& skin, int runs) {
    struct Step {
        const char* what;
        std::function<void(fendrel::CDeviceList&)> act;
        std::vector<double> wall, cpu, paint;
        int mostPaints = 0;
    };
    const std::vector<DeviceRecord> first = Appliances(false), again = first, changed = Appliances(true);
    // The same appliances as a discovery through three adapters at once hears them.
    const char* const adapters[] = {"10.77.0.1", "10.78.0.1", "10.79.0.1"};
    std::vector<FoundAppliance> onAdapters;
    for (std::size_t i = 0; i < changed.size(); ++i) onAdapters.push_back({changed[i], {adapters[i % 3]}});
    std::vector<Step> steps = {
        {"sort 1,000 rows by IP (address order)", [](fendrel::CDeviceList& l) { l.SortBy(fendrel::SortKey::Ip); }},
        {"sort again: the other way round", [](fendrel::CDeviceList& l) { l.SortBy(fendrel::SortKey::Ip); }},
        {"filter \"00-03\" (a MAC fragment)", [](fendrel::CDeviceList& l) { l.SetFilter(L"00-03"); }},
        {"filter cleared (1,000 rows shown again)", [](fendrel::CDeviceList& l) { l.SetFilter(L""); }},
        {"refresh: 1,000 known appliances, none changed", [&](fendrel::CDeviceList& l) { l.Apply(again, 2, false); }},
        {"refresh: 1,000 known appliances, every one changed",
         [&](fendrel::CDeviceList& l) { l.Apply(changed, 3, false); }},
        {"three adapters' discovery: each row names its adapter",
         [&](fendrel::CDeviceList& l) { l.Apply(onAdapters, 4, false); }},
    };
    for (int r = 0; r < runs + 1; ++r) {
        HWND hwnd = skin.OpenWindow(L"106", 0, 0);
        CUIWnd* window = hwnd ? CUIWnd::FromHandle(hwnd) : nullptr;
        auto* list = window ? dynamic_cast<CQuorListView*>(window->Root()->FindChild(L"data_view")) : nullptr;
        if (!list) {
            std::fprintf(stderr, "listview-bench: the main window (106) has no list \"data_view\"\n");
            if (hwnd) DestroyWindow(hwnd);
            return false;
        }
        {
            fendrel::CDeviceList rows(*list);
            rows.SetAdapterNames({{"10.77.0.1", "Ethernet"}, {"10.78.0.1", "USB Ethernet"}, {"10.79.0.1", "Wi-Fi"}});
            ShowWindow(hwnd, SW_SHOWNOACTIVATE);
            rows.Apply(first, 1, true);
            PumpPaints(hwnd);
            for (Step& step : steps) {
                double wall = 0, cpu = 0, paint = 0;
                int paints = 0;
                {
                    Phase phase(wall, cpu);
                    step.act(rows);
                    const double painting = Now();
                    paints = PumpPaints(hwnd);
                    paint = Now() - painting;
                }
                if (r > 0) {  // the first run warms the caches
                    step.wall.push_back(wall);
                    step.cpu.push_back(cpu);
                    step.paint.push_back(paint);
                    step.mostPaints = std::max(step.mostPaints, paints);
                }
            }
            if (rows.Total() != kRows || rows.Shown() != kRows) {
                std::fprintf(stderr, "listview-bench: the main window's list lost rows\n");
                DestroyWindow(hwnd);
                return false;
            }
        }
        DestroyWindow(hwnd);
        PumpPaints(hwnd);
    }
    std::printf(
        "the main window's list (106, %d x %d, shown), %d rows, %d runs, each with its paint\n"
        "                                                wall (median)  of it the paint   CPU (mean)  paints (most)\n",
        Px(800), Px(520), kRows, runs);
    for (Step& step : steps) {
        double sum = 0;
        for (double c : step.cpu) sum += c;
        std::printf("  %-45s %8.2f ms  %8.2f ms  %8.2f ms  %d\n", step.what, Median(step.wall), Median(step.paint),
                    sum / static_cast<double>(runs), step.mostPaints);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 20);
    if (argc > 2) {
        g_dpi = std::atoi(argv[2]);
        if (g_dpi < kBaseDpi) {
            std::fprintf(stderr, "usage: listview-bench [N] [DPI of 96 or more]\n");
            return 2;
        }
        // The skinned OS windows take it as their monitor's.
        SetWindowDpiOverride(g_dpi);
    }
    gallery::GallerySkin skin;
    if (!skin.Load()) {
        std::fprintf(stderr, "listview-bench: the embedded skin does not load\n");
        return 1;
    }
    for (const wchar_t* name : {L"gallerylist", L"gallerylistlight"}) {
        if (!Measure(skin, name, runs)) return 1;
    }
    for (const wchar_t* name : {L"gallerylist", L"gallerylistlight"}) {
        if (!MeasureInWindow(skin, name, runs)) return 1;
    }
    return MeasureMainList(skin, runs) ? 0 : 1;
}
