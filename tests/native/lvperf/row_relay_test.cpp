// Row controls report to their list through a shared relay: the list still
// hears them before any receiver the application connects, a control that
// wires its own signals when cloned keeps its receivers first, and a control
// taken out of a list that is then destroyed no longer calls it.
#include <gtest/gtest.h>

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
    Fill(2);
    CQuorUIBase* cell = list->GetItem(0)->controls[0];
    std::unique_ptr<CQuorUIBase> kept = list->RemoveChild(cell);
    ASSERT_NE(kept, nullptr);
    list.reset();
    // Neither call may reach the destroyed list.
    kept->OnLButtonUp(0, {10, 10});
    kept->OnMouseWheel(0, -120, {10, 10});
    SUCCEED();
}

}  // namespace
