// One table over every window template of the program: each control that
// acts is in the tab order once, the order follows reading order (top to
// bottom, left to right within a row, a panel's controls together), each
// window has at most one default and one cancel button, and no two controls
// of a window share an access key, in either language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/native/ui_skin/ShippedSkin.h"
#include "ui/controls/Controls.h"
#include "ui/core/ControlFactory.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIBase.h"
#include "ui/skin/SkinManager.h"
#include "ui/skin/Utf.h"

namespace {

using namespace QuorUI;

// The program's windows and the combo boxes' drop-downs.
constexpr const wchar_t* kWindows[] = {L"106", L"204", L"205", L"206", L"207", L"208", L"210",
                                       L"212", L"213", L"217", L"218", L"0",   L"2"};

std::string Name(const CQuorUIBase& c) {
    return WideToUtf8(c.GetName());
}

// Controls a user acts on: buttons, edits, combo boxes, lists, and the
// statics that are links (a hand over them, an id to post).
bool Acts(const CQuorUIBase& c) {
    const int kind = c.GetKind();
    if (kind == KindStatic) return c.GetId() != 0 && c.GetCursorName() == L"hand";
    return kind == KindButton || kind == KindEdit || kind == KindComboBox || kind == KindListView;
}

void CollectActing(const CQuorUIBase& c, std::vector<const CQuorUIBase*>& out) {
    for (const auto& child : c.Children()) {
        if (Acts(*child)) out.push_back(child.get());
        // A list's rows and an edit's parts are the control's own.
        if (child->GetKind() == KindListView || child->GetKind() == KindEdit || child->GetKind() == KindComboBox)
            continue;
        CollectActing(*child, out);
    }
}

// The lowest tab position in a control's subtree; -1 for none.
int FirstTab(const CQuorUIBase& c) {
    int best = Acts(c) && c.GetTab() >= 0 ? c.GetTab() : -1;
    if (Acts(c)) return best;
    for (const auto& child : c.Children()) {
        const int t = FirstTab(*child);
        if (t >= 0 && (best < 0 || t < best)) best = t;
    }
    return best;
}

int LastTab(const CQuorUIBase& c) {
    if (Acts(c)) return c.GetTab();
    int best = -1;
    for (const auto& child : c.Children()) best = std::max(best, LastTab(*child));
    return best;
}

// `b` reads before `a`: wholly above it, or beside it on its left.
bool ReadsBefore(const UIRect& b, const UIRect& a) {
    if (b.bottom <= a.top) return true;
    if (a.bottom <= b.top) return false;
    return b.right <= a.left;
}

// Every container's children that hold tab stops come in reading order,
// each one's stops together.
void CheckReadingOrder(const CQuorUIBase& container, const std::string& where) {
    std::vector<const CQuorUIBase*> blocks;
    for (const auto& child : container.Children()) {
        if (FirstTab(*child) >= 0) blocks.push_back(child.get());
    }
    std::sort(blocks.begin(), blocks.end(), [](auto* x, auto* y) { return FirstTab(*x) < FirstTab(*y); });
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        const CQuorUIBase& a = *blocks[i - 1];
        const CQuorUIBase& b = *blocks[i];
        EXPECT_FALSE(ReadsBefore(b.GetRect(), a.GetRect()))
            << where << ": " << Name(b) << " (tab " << FirstTab(b) << ") reads before " << Name(a);
        EXPECT_LT(LastTab(a), FirstTab(b)) << where << ": the stops of " << Name(a) << " and " << Name(b) << " mix";
    }
    for (const auto& child : container.Children()) {
        if (!Acts(*child)) CheckReadingOrder(*child, where + "/" + Name(*child));
    }
}

class TabOrderTable : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterStandardControls(factory);
        RegisterWindowClasses(factory);
    }
    WindowPtr Window(CSkinManager& skin, const wchar_t* id) {
        WindowPtr root = skin.CreateWindowFromTemplate(id, nullptr);
        if (root) {
            const UIRect design = root->GetDesignRect();
            root->SetRect({0, 0, design.Width(), design.Height()});
            root->LayoutChildren();
        }
        return root;
    }
    CControlFactory factory;
};

TEST_F(TabOrderTable, EveryWindowDeclaresItsOrderDefaultAndCancel) {
    CSkinManager skin;
    skin.SetObjectFactory(&factory);
    ASSERT_TRUE(LoadShippedSkin(skin));
    for (const wchar_t* id : kWindows) {
        const std::string where = "window " + WideToUtf8(id);
        WindowPtr root = Window(skin, id);
        ASSERT_NE(root, nullptr) << where;
        std::vector<const CQuorUIBase*> acting;
        CollectActing(*root, acting);
        std::map<int, std::string> byTab;
        int defaults = 0;
        int cancels = 0;
        for (const CQuorUIBase* c : acting) {
            EXPECT_GE(c->GetTab(), 0) << where << ": " << Name(*c) << " is not in the tab order";
            if (c->GetTab() >= 0) {
                const auto [it, fresh] = byTab.emplace(c->GetTab(), Name(*c));
                EXPECT_TRUE(fresh) << where << ": " << Name(*c) << " and " << it->second << " share tab "
                                   << c->GetTab();
            }
            defaults += (c->DialogCode() & DlgDefault) ? 1 : 0;
            cancels += (c->DialogCode() & DlgCancel) ? 1 : 0;
        }
        EXPECT_LE(defaults, 1) << where << " has more than one default button";
        EXPECT_LE(cancels, 1) << where << " has more than one cancel button";
        CheckReadingOrder(*root, where);
    }
}

void CollectKeys(const CQuorUIBase& c, std::map<wchar_t, std::string>& seen, const std::string& where) {
    for (const auto& child : c.Children()) {
        if (const wchar_t key = child->AccessKey()) {
            const auto [it, fresh] = seen.emplace(key, Name(*child));
            EXPECT_TRUE(fresh) << where << ": " << Name(*child) << " and " << it->second << " both have Alt+"
                               << static_cast<char>(key);
        }
        if (child->GetKind() != KindListView) CollectKeys(*child, seen, where);
    }
}

TEST_F(TabOrderTable, AccessKeysAreUniqueInEachWindowInBothLanguages) {
    int keyed = 0;
    for (const SkinLanguageChoice choice : {SkinLanguageChoice::Chinese, SkinLanguageChoice::English}) {
        CSkinManager skin;
        skin.SetObjectFactory(&factory);
        skin.SetLanguageChoice(choice);
        ASSERT_TRUE(LoadShippedSkin(skin));
        for (const wchar_t* id : kWindows) {
            WindowPtr root = Window(skin, id);
            ASSERT_NE(root, nullptr);
            std::map<wchar_t, std::string> seen;
            CollectKeys(*root, seen, WideToUtf8(skin.GetCurrentLanguageName()) + " window " + WideToUtf8(id));
            keyed += static_cast<int>(seen.size());
        }
    }
    EXPECT_GT(keyed, 20) << "the main buttons of the windows have access keys";
}

}  // namespace
