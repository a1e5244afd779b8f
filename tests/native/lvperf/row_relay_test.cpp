// Row controls report to their list through a shared relay: the list still
// hears them before any receiver the application connects, a control that
// wires its own signals when cloned keeps its receivers first, a control
// taken out of a list that is then destroyed no longer calls it, and a row
// control stays alive until its notification has returned, whatever the
// handlers did to the list meanwhile. The native build also runs these under
// AddressSanitizer (lvperf_asan_tests), which sees any call into a freed
// list or control.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/native/ui_listview/ListFixture.h"

using namespace QuorUI;
using fendrel_test::ListFixture;

namespace {

// Records, in order, who heard a click.
std::vector<std::string> g_heard;

struct Journal : sigslot::has_slots<> {
    void OnRow(int, CQuorUIBase*, unsigned, UIPoint) { g_heard.push_back("list"); }
    void OnControl(CQuorUIBase*, unsigned, UIPoint) { g_heard.push_back("control"); }
    void OnOwn(CQuorUIBase*, unsigned, UIPoint) { g_heard.push_back("own"); }
};

// A part that, like a slider or a scrollbar, listens to its own clicks from
// the moment it exists, clones included.
class SelfWired : public CQuorItemPart {
public:
    SelfWired() { sigLButtonUp.Connect(&own_, &Journal::OnOwn); }
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<SelfWired>();
        CopyBaseTo(*copy);
        return copy;
    }

private:
    Journal own_;
};

using RowRelay = ListFixture;

// Row parts that note their destruction.
std::vector<const CQuorUIBase*> g_destroyed;
class Tracked : public CQuorItemPart {
public:
    ~Tracked() override { g_destroyed.push_back(this); }
    std::unique_ptr<CQuorUIBase> Clone() const override {
        auto copy = std::make_unique<Tracked>();
        CopyBaseTo(*copy);
        return copy;
    }
};

std::unique_ptr<CQuorListView> TrackedList() {
    auto l = std::make_unique<CQuorListView>();
    l->SetHost(fendrel_test::FakeHost());
    l->SetDesignRect({0, 0, 300, 300});
    l->SetRowHeight(50);
    for (int width : {100, 200}) {
        auto part = std::make_unique<Tracked>();
        part->SetDesignRect({0, 0, width, 50});
        part->SetHost(fendrel_test::FakeHost());
        l->AddItemTemplate(std::move(part));
    }
    l->SetRect({0, 0, 300, 300});
    return l;
}

TEST_F(RowRelay, TheListHearsARowControlBeforeTheApplicationsReceivers) {
    g_heard.clear();
    Journal journal;
    list->RowLButtonUp.Connect(&journal, &Journal::OnRow);
    Fill(2);
    CQuorUIBase* cell = list->GetItem(1)->controls[1];
    cell->sigLButtonUp.Connect(&journal, &Journal::OnControl);
    cell->OnLButtonUp(0, Centre(1));
    EXPECT_EQ(g_heard, (std::vector<std::string>{"list", "control"}));
    EXPECT_EQ(list->GetCurrent(), 1);
}

TEST_F(RowRelay, AControlWiredByItsOwnClassKeepsItsReceiversFirst) {
    g_heard.clear();
    auto l = MakeList();
    auto part = std::make_unique<SelfWired>();
    part->SetDesignRect({0, 0, 100, 50});
    l->AddItemTemplate(std::move(part));
    Journal journal;
    l->RowLButtonUp.Connect(&journal, &Journal::OnRow);
    l->InsertItem(nullptr, L"", 0);
    CQuorUIBase* cell = l->GetItem(0)->controls[2];
    cell->sigLButtonUp.Connect(&journal, &Journal::OnControl);
    cell->OnLButtonUp(0, {10, 10});
    // Its own receiver, then the list, then what was connected after.
    EXPECT_EQ(g_heard, (std::vector<std::string>{"own", "list", "control"}));
    EXPECT_EQ(l->GetCurrent(), 0);
}

TEST_F(RowRelay, AControlThatOutlivesItsListNoLongerCallsIt) {
    g_heard.clear();
    Journal journal;
    Fill(2);
    CQuorUIBase* cell = list->GetItem(0)->controls[0];
    std::unique_ptr<CQuorUIBase> kept = list->RemoveChild(cell);
    ASSERT_NE(kept, nullptr);
    kept->sigLButtonUp.Connect(&journal, &Journal::OnControl);
    list.reset();
    // Neither call may reach the freed list; the control's own receivers
    // still hear it.
    kept->OnLButtonUp(0, {10, 10});
    kept->OnMouseWheel(0, -120, {10, 10});
    EXPECT_EQ(g_heard, (std::vector<std::string>{"control"}));
}

// A row handler that empties and refills the list, the way a result that
// arrives in a nested message loop (a context menu, a dialog) does; with
// `nested`, input reaches a new row inside that loop and a second result
// refills the list again.
struct Refiller : sigslot::has_slots<> {
    std::unique_ptr<CQuorListView>* list = nullptr;
    bool nested = false;
    void Refill() {
        (*list)->RemoveAllItems();
        for (int i = 0; i < 2; ++i) (*list)->InsertItem(nullptr, L"", 0);
    }
    void OnRow(int, CQuorUIBase*, unsigned, UIPoint) {
        Refill();
        if (!nested) return;
        const UIRect r = (*list)->GetItem(0)->rect;
        (*list)->GetItem(0)->controls[0]->OnMouseMove(0, {r.left + 5, r.top + 5});
        Refill();
    }
};

TEST_F(RowRelay, RowControlsTakenOutByAHandlerLiveUntilTheOutermostNotificationReturns) {
    struct Case {
        const char* name;
        RowSignal CQuorListView::*signal;
        bool right;
        bool nested;
    } cases[] = {
        {"click, refilled", &CQuorListView::RowLButtonUp, false, false},
        {"right click, refilled twice in a nested loop", &CQuorListView::RowRButtonUp, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_heard.clear();
        list = TrackedList();
        Fill(3);
        std::vector<const CQuorUIBase*> old;
        for (int i = 0; i < 3; ++i)
            old.insert(old.end(), list->GetItem(i)->controls.begin(), list->GetItem(i)->controls.end());
        Refiller refiller;
        refiller.list = &list;
        refiller.nested = c.nested;
        (list.get()->*c.signal).Connect(&refiller, &Refiller::OnRow);
        CQuorUIBase* cell = list->GetItem(1)->controls[1];
        Journal journal;
        cell->sigLButtonUp.Connect(&journal, &Journal::OnControl);
        cell->sigRButtonUp.Connect(&journal, &Journal::OnControl);
        g_destroyed.clear();

        if (c.right) {
            cell->OnRButtonUp(0, Centre(1));
        } else {
            cell->OnLButtonUp(0, Centre(1));
        }
        EXPECT_EQ(std::count(g_destroyed.begin(), g_destroyed.end(), cell), 0)
            << "the clicked control was destroyed inside its own notification";
        EXPECT_EQ(g_heard, (std::vector<std::string>{"control"})) << "its own receivers still heard it";
        // Once the click has returned, the other retired controls go; the
        // clicked one, whose class may still be running, goes later.
        for (const CQuorUIBase* control : old) {
            const bool gone = std::count(g_destroyed.begin(), g_destroyed.end(), control) == 1;
            EXPECT_EQ(gone, control != cell);
        }
        list->InsertItem(nullptr, L"", 0);
        EXPECT_EQ(std::count(g_destroyed.begin(), g_destroyed.end(), cell), 1);
    }
}

}  // namespace
