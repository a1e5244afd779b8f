/*
 * Runs the adapter popup: it shows the window at once with the rows it already has, looks up the
 * adapters in the background and rebuilds the list when WM_ADAPTERS_READY brings the result. The
 * steps meet in shared fields: the anchor set at opening places the window both times, view_
 * decides which row is checked, and checkedRow remembers that row so that a later choice can
 * uncheck it. A choice hides the popup, stores the view and posts WM_REFRESH_DEVICES to the
 * parent.
 */
#include "mainwnd/NicDlg.h"

#include <cstdlib>
#include <string>

#include "device/DeviceJobs.h"
#include "mainwnd/MainDlgRows.h"
#include "mainwnd/MainNames.h"
#include "mainwnd/NicThread.h"
#include "mainwnd/PopupPlacement.h"
#include "runtime/Log.h"
#include "runtime/win/PostedJob.h"
#include "shell/App.h"
#include "shell/AppTexts.h"
#include "ui/controls/QuorButton.h"
#include "ui/controls/QuorListView.h"
#include "ui/core/Dpi.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/Utf.h"

namespace fendrel {

using QuorUI::CQuorUIBase;
using QuorUI::UIRect;

namespace {

constexpr int kCmdChoose = 22201;
constexpr int kCmdIcon = mainwnd::kNicIconButton.Command();
constexpr int kInitialWidth = 257;
constexpr int kInitialHeight = 330;

// Null for a missing list, a row GetItem does not find, or a nic_btn that is absent or no button,
// so callers test the result.
QuorUI::CQuorButton* RowButton(const QuorUI::CQuorListView* list, int row) {
    const QuorUI::CQuorListView::Row* item = list != nullptr ? list->GetItem(row) : nullptr;
    if (item == nullptr) return nullptr;
    return dynamic_cast<QuorUI::CQuorButton*>(FindInRow(item->controls, L"nic_btn"));
}

void SetCellText(const std::vector<CQuorUIBase*>& row, std::wstring_view name, const std::wstring& text) {
    if (CQuorUIBase* cell = FindInRow(row, name); cell != nullptr && cell->GetText() != text) cell->SetText(text);
}

}  // namespace

BOOL CNicDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result) {
    result = 0;
    switch (message) {
        case WM_INITDIALOG:
            OnInitDialog();
            // FALSE tells Windows not to set the default focus, because OnInitDialog has set it
            // itself.
            result = FALSE;
            return TRUE;
        case WM_COMMAND:
            if (LOWORD(wparam) == kCmdChoose) Choose();
            if (LOWORD(wparam) == kCmdIcon) Hide();
            return TRUE;
        case WM_KILLFOCUS:
            Hide();
            return TRUE;
        case WM_ACTIVATE:
            // The popup is a window of its own: losing activation to another
            // window is losing the focus.
            if (LOWORD(wparam) == WA_INACTIVE) Hide();
            return FALSE;
        case WM_ADAPTERS_READY:
            OnAdaptersReady(lparam);
            return TRUE;
        case WM_DESTROY:
            // A result posted but not yet handled would have no one left to take it once the
            // window is gone.
            sys::win::DropPosted<AdapterLookup>(Window(), WM_ADAPTERS_READY);
            return FALSE;
        default:
            return FALSE;
    }
}

void CNicDlg::OnInitDialog() {
    HWND window = Window();
    // Without its skin the window shows nothing; the code below copes with
    // the missing controls.
    root_ = ApplyAppSkin();
    if (root_ != nullptr) {
        list_ = dynamic_cast<QuorUI::CQuorListView*>(FindNamed(root_, mainwnd::kNicList.name));
        tab_ = FindNamed(root_, mainwnd::kNicTab.name);
        imageBtn_ = FindNamed(root_, mainwnd::kNicIconButton.name);
        tTop_ = FindNamed(root_, mainwnd::kNicTabTop.name);
        tBottom_ = FindNamed(root_, mainwnd::kNicTabBottom.name);
    }
    if (list_ != nullptr) {
        list_->RowCreated.Connect(this, &CNicDlg::OnRowCreated);
        // Enter on the list chooses its current row, as a click on it does.
        list_->RowActivated.Connect(this, &CNicDlg::OnRowActivated);
    }
    adapters_.clear();
    checkedRow = -1;
    rowIndex_ = 0;
    const int dpi = QuorUI::WindowDpi(window);
    // A provisional size only; PositionPopup computes the real one at each opening.
    SetWindowPos(window, nullptr, 0, 0, QuorUI::ScaleToDpi(kInitialWidth, dpi), QuorUI::ScaleToDpi(kInitialHeight, dpi),
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
    SetFocus(window);
}

void CNicDlg::ShowAt(const RECT& where) {
    if (Window() == nullptr) return;
    // Kept because OnAdaptersReady places the window again, from the same rectangle, after this
    // call has returned.
    anchor = where;
    PositionPopup();
    auto* thread = new CNicThread(static_cast<void*>(Window()));
    // Tests hold the list back to dismiss the popup before it arrives.
    if (const char* delay = std::getenv("FENDREL_NIC_POPUP_DELAY_MS"))
        thread->SetDelayMs(std::strtoul(delay, nullptr, 10));
    // The thread object deletes itself, whether or not Start succeeds, so the pointer must not be
    // used after this call.
    if (!thread->Start()) theLogger.Print(LogLevel::Error, "adapters: the look-up thread could not be started");
}

void CNicDlg::Hide() {
    if (Window() != nullptr && IsWindowVisible(Window())) ShowWindow(Window(), SW_HIDE);
}

void CNicDlg::OnAdaptersReady(LPARAM lparam) {
    const std::unique_ptr<AdapterLookup> lookup = sys::win::TakePosted<AdapterLookup>(lparam);
    // After a failed look-up the list keeps the rows it had.
    if (lookup == nullptr || lookup->failed) return;
    // The blank entry has no ipv4, which OnRowCreated takes as the row for every adapter. Two
    // adapters found give three rows, 0 to 2.
    adapters_.assign(1, AdapterInfo{});
    const auto& listed = lookup->adapters;
    adapters_.insert(adapters_.end(), listed.begin(), listed.end());
    if (list_ != nullptr) {
        list_->RemoveAllItems();
        rowIndex_ = 0;
        // Each row is handed a pointer into adapters_, so the vector must be complete before this
        // loop: a later insertion could move its entries.
        for (AdapterInfo& adapter : adapters_) list_->InsertItem(&adapter, std::wstring(), 0);
    }
    // Placed again because the popup's height depends on the rows, which have just changed.
    PositionPopup(IsWindowVisible(Window()) != FALSE);
}

void CNicDlg::OnRowActivated(int) {
    Choose();
}

void CNicDlg::OnRowCreated(void* data, void*, std::vector<CQuorUIBase*>& row) {
    // The signal carries no row number, so the calls are counted. Counting comes before the null
    // check so that a row without data still uses up its number.
    const int index = rowIndex_++;
    if (data == nullptr) return;
    const AdapterInfo& adapter = *static_cast<const AdapterInfo*>(data);
    bool current = false;
    if (adapter.ipv4.empty()) {
        // Every adapter at once.
        SetCellText(row, L"nic_name", Tr("adapter_all"));
        SetCellText(row, L"nic_ip", std::wstring());
        if (CQuorUIBase* button = FindInRow(row, L"nic_btn")) button->SetToolTip(Tr("adapter_all_tip"));
        current = view_.empty();
    } else {
        current = FillAdapterRow(adapter, row, view_);
    }
    if (auto* button = dynamic_cast<QuorUI::CQuorButton*>(FindInRow(row, L"nic_btn"))) {
        button->SetChecked(current);
        if (current) checkedRow = index;
    }
}

void CNicDlg::Choose() {
    if (list_ == nullptr) return;
    const int current = list_->GetCurrent();
    const QuorUI::CQuorListView::Row* item = list_->GetItem(current);
    if (item == nullptr) return;
    if (QuorUI::CQuorButton* button = RowButton(list_, current)) button->SetChecked(true);
    const CQuorUIBase* ipCell = FindInRow(item->controls, L"nic_ip");
    // The choice is read back from the cell's text, so nic_ip must hold the bare address. The row
    // for every adapter has an empty cell, which gives the empty view.
    const std::string ip = ipCell != nullptr ? QuorUI::WideToUtf8(ipCell->GetText()) : std::string();
    // Choosing the checked row again must not clear the button that was checked just above.
    if (checkedRow != -1 && checkedRow != current) {
        if (QuorUI::CQuorButton* old = RowButton(list_, checkedRow)) old->SetChecked(false);
    }
    checkedRow = current;
    Hide();
    view_ = ip;
    // Posted after view_ is set, so the parent finds the new choice when it handles the message.
    PostMessageW(GetParent(Window()), WM_REFRESH_DEVICES, kRefreshForView, 0);
}

void CNicDlg::PositionPopup(bool show) {
    HWND window = Window();
    if (window == nullptr) return;
    const UIRect anchorRect{anchor.left, anchor.top, anchor.right, anchor.bottom};
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    // The nearest monitor is used when the anchor's corner lies on none, so there is still a work
    // area to fit the popup into.
    GetMonitorInfoW(MonitorFromPoint(POINT{anchor.left, anchor.top}, MONITOR_DEFAULTTONEAREST), &info);
    const UIRect work{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
    const int tabHeight = tab_ != nullptr ? tab_->GetDesignRect().Height() : 0;
    const int rows = list_ != nullptr && list_->GetRowCount() > 0 ? list_->GetTotalRowHeight() : 0;
    const PopupPlacement p = ComputePopupPlacement(anchorRect, rows, work, tabHeight, QuorUI::WindowDpi(window));

    // Placed through their design rectangles, so that every later layout of
    // the window keeps them: the tab over the button, the card opening away
    // from the tab (the tab overlaps the card's edge line). The list and the
    // hint are the card's children and keep their margins inside it.
    if (tab_ != nullptr) {
        const UIRect design = tab_->GetDesignRect();
        tab_->SetDesignRect(UIRect::FromSize(p.tabLeft, p.tabTop, design.Width(), design.Height()));
    }
    if (CQuorUIBase* card = root_ != nullptr ? FindNamed(root_, mainwnd::kNicCard.name) : nullptr) {
        const UIRect frame = root_->GetDesignRect();
        // The overlap is one pixel scaled to the DPI. At 96 DPI, with a tab 30 high in a frame 300
        // high, the card ends at 271 when the tab is at the bottom and starts at 29 when it is on
        // top.
        const int edge = QuorUI::ScaleToDpi(1, root_->GetDpi());
        card->SetDesignRect(p.tabAtBottom ? UIRect{0, 0, frame.Width(), frame.Height() - tabHeight + edge}
                                          : UIRect{0, tabHeight - edge, frame.Width(), frame.Height()});
    }
    if (tTop_ != nullptr) tTop_->SetVisible(!p.tabAtBottom);
    if (tBottom_ != nullptr) tBottom_->SetVisible(p.tabAtBottom);
    // Without `show` a hidden popup is moved and sized but stays hidden, and SWP_NOACTIVATE keeps
    // it from taking the focus.
    SetWindowPos(window, HWND_TOPMOST, p.window.left, p.window.top, p.window.Width(), p.window.Height(),
                 show ? SWP_SHOWWINDOW : SWP_NOACTIVATE);
    if (show && list_ != nullptr) list_->SetFocus();
    if (root_ != nullptr) {
        // Done last, so that the children are laid out from the new design rectangles in the
        // window's final size.
        root_->LayoutChildren();
        root_->Invalidate();
    }
}

}  // namespace fendrel
