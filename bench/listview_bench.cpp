// The list view under Wine: 1,000 rows of the gallery's five-column device
// list (template 930) inserted in one batch, with every cell's text written
// on RowCreated, then laid out and the whole window painted once; and a
// one-line scroll with the repaint of the rows. Prints medians of N runs.
//
//   listview-bench [N]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/gallery/GallerySkin.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/QuorScrollbar.h"
#include "ui/core/Surface.h"

using namespace QuorUI;

namespace {

constexpr int kRows = 1000;

double Now() {
    using Ms = std::chrono::duration<double, std::milli>;
    return Ms(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Writes a device's fields into a new row, as the main window does.
struct CellWriter : sigslot::has_slots<> {
    void OnRowCreated(void*, void* value, std::vector<CQuorUIBase*>& controls) {
        const auto n = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(value));
        const std::wstring texts[] = {L"KVM " + std::to_wstring(n % 7), L"SN" + std::to_wstring(100000 + n),
                                      n % 3 ? L"在线" : L"离线", L"192.168." + std::to_wstring(n / 250) + L"." + std::to_wstring(n % 250),
                                      L"00:11:22:33:" + std::to_wstring(10 + n % 90) + L":" + std::to_wstring(10 + n / 90 % 90)};
        for (std::size_t i = 0; i < controls.size() && i < std::size(texts); ++i) {
            if (CQuorUIBase* cell = controls[i]->FindChild(L"cell")) cell->SetText(texts[i]);
        }
    }
};

struct Run {
    double insert = 0, layout = 0, paint = 0, total = 0, scroll = 0;
};

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = std::max(1, argc > 1 ? std::atoi(argv[1]) : 20);
    gallery::GallerySkin skin;
    if (!skin.Load()) {
        std::fprintf(stderr, "listview-bench: the embedded skin does not load\n");
        return 1;
    }
    std::vector<Run> figures;
    for (int r = 0; r < runs + 1; ++r) {
        WindowPtr wnd = skin.MakeWindow(L"gallerylist");
        auto* list = wnd ? dynamic_cast<CQuorListView*>(gallery::Root(*wnd).FindChild(L"data_view")) : nullptr;
        if (!list) {
            std::fprintf(stderr, "listview-bench: template 930 has no list \"data_view\"\n");
            return 1;
        }
        CellWriter writer;
        list->RowCreated.Connect(&writer, &CellWriter::OnRowCreated);
        UISurface back;
        Run run;
        const double start = Now();
        list->SetBatch(true);
        for (int i = 0; i < kRows; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
        const double inserted = Now();
        list->SetBatch(false);
        const double laidOut = Now();
        gallery::PaintWindow(*wnd, back);
        const double painted = Now();
        run.insert = inserted - start;
        run.layout = laidOut - inserted;
        run.paint = painted - laidOut;
        run.total = painted - start;

        // One line down, then the rows' part of the window repainted.
        const double scrollStart = Now();
        list->OnScroll(ScrollLineDown, 0, list->GetVScrollbar());
        gallery::Root(*wnd).Paint(back, list->RowsViewport());
        run.scroll = Now() - scrollStart;
        if (list->GetScrollOffset() != 10 || list->GetRowCount() != kRows) {
            std::fprintf(stderr, "listview-bench: the list did not take the rows or the scroll\n");
            return 1;
        }
        if (r > 0) figures.push_back(run);  // the first run warms the caches
    }
    auto column = [&](double Run::*field) {
        std::vector<double> v;
        for (const Run& run : figures) v.push_back(run.*field);
        return Median(v);
    };
    std::printf("listview-bench: %d rows x 5 columns, medians of %d runs\n", kRows, runs);
    std::printf("  batch insert (clones, RowCreated writes 5 cells)   %7.2f ms\n", column(&Run::insert));
    std::printf("  end of batch: layout of every row                  %7.2f ms\n", column(&Run::layout));
    std::printf("  paint of the whole window (600 x 360)              %7.2f ms\n", column(&Run::paint));
    std::printf("  insert + layout + paint                            %7.2f ms  (goal < 50)\n", column(&Run::total));
    std::printf("  scroll one line + repaint of the rows              %7.2f ms\n", column(&Run::scroll));
    return 0;
}
