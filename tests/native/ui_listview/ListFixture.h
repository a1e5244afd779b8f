// A list view built in code: two item templates side by side, a selected
// and a hover style, rows 50 high in a 300 x 300 list, and helpers that
// click rows the way the window delivers clicks (to the row's control).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "tests/native/ui_base/TestSupport.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/QuorScrollbar.h"

namespace fendrel_test {

inline std::unique_ptr<QuorUI::CQuorItemPart> Part(int width, int height, int kind = QuorUI::KindItemPart) {
    auto part = std::make_unique<QuorUI::CQuorItemPart>(kind);
    part->SetDesignRect({0, 0, width, height});
    part->SetHost(FakeHost());
    return part;
}

class ListFixture : public ::testing::Test {
protected:
    void SetUp() override { list = MakeList(); }

    static std::unique_ptr<QuorUI::CQuorListView> MakeList(bool multiple = true) {
        auto l = std::make_unique<QuorUI::CQuorListView>();
        l->SetHost(FakeHost());
        l->SetDesignRect({0, 0, 300, 300});
        l->SetRowHeight(50);
        l->SetMultiple(multiple);
        l->AddItemTemplate(Part(100, 50));
        l->AddItemTemplate(Part(200, 50));
        l->SetSelectedStyle(Part(300, 50));
        l->SetHoverStyle(Part(300, 50, QuorUI::KindItemPartEx));
        l->SetRect({0, 0, 300, 300});
        return l;
    }

    static std::unique_ptr<QuorUI::CQuorScrollbar> Scrollbar() {
        auto bar = std::make_unique<QuorUI::CQuorScrollbar>();
        bar->SetDesignRect({0, 0, 10, 300});
        bar->SetHost(FakeHost());
        return bar;
    }

    void Fill(int rows) {
        for (int i = 0; i < rows; ++i) list->InsertItem(nullptr, L"", static_cast<std::uint32_t>(i));
    }

    QuorUI::UIPoint Centre(int row) const {
        const QuorUI::UIRect& r = list->GetItem(row)->rect;
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    // The second control of the row gets the click, as the window would
    // deliver it.
    void LeftClick(int row, unsigned keys = 0) { list->GetItem(row)->controls[1]->OnLButtonUp(keys, Centre(row)); }
    void RightClick(int row, unsigned keys = 0) { list->GetItem(row)->controls[0]->OnRButtonUp(keys, Centre(row)); }

    std::set<int> Selected() const {
        std::set<int> out;
        for (int i = 0; i < list->GetRowCount(); ++i) {
            if (list->GetItem(i)->selected) out.insert(i);
        }
        return out;
    }

    RecordingBridge bridge;
    std::unique_ptr<QuorUI::CQuorListView> list;
};

// Records a list's signals.
struct ListSignals : sigslot::has_slots<> {
    void OnCurrent(int now, int before) { current.emplace_back(now, before); }
    void OnRow(int row, QuorUI::CQuorUIBase*, unsigned, QuorUI::UIPoint) { rows.push_back(row); }
    void OnCreated(void* data, void* value, std::vector<QuorUI::CQuorUIBase*>& controls) {
        created.push_back({data, reinterpret_cast<std::uintptr_t>(value), controls.size()});
    }
    struct Created {
        void* data;
        std::uintptr_t value;
        std::size_t controls;
    };
    std::vector<std::pair<int, int>> current;
    std::vector<int> rows;
    std::vector<Created> created;
};

}  // namespace fendrel_test
