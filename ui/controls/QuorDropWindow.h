// CQuorDropWindow: the one popup that shows a combo box's strings. The skin
// manager owns it from skin load on; it serves one combo box at a time. Its
// look is a window template (the combo's "style", template 0 "dropdown" by
// default) holding a list view named "drop.list" and the two edge images
// "frame.top" (shown when the list opens above the combo) and "frame.bottom"
// (below it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/Signals.h"
#include "ui/core/UITypes.h"
#include "ui/skin/SkinObjectFactory.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CControlFactory;
class CQuorComboBox;
class CQuorListView;
class CQuorUIBase;
class CSkinManager;

// Where the drop-down goes. `wanted` is the rectangle under the combo,
// `work` the work area of the monitor under it: the rectangle is moved
// horizontally into the work area, and when its bottom would leave it, it
// goes above the combo instead; its top never goes above 0.
struct DropPlacement {
    UIRect rect;
    bool above = false;
};
DropPlacement PlaceDropDown(const UIRect& wanted, const UIRect& work, int comboHeight);

// Sets the drop-down builder of the factory (one drop-down per skin manager).
void RegisterDropWindow(CControlFactory& factory);

class CQuorDropWindow : public sigslot::has_slots<> {
public:
    explicit CQuorDropWindow(CSkinManager& manager);
    ~CQuorDropWindow() override;
    CQuorDropWindow(const CQuorDropWindow&) = delete;
    CQuorDropWindow& operator=(const CQuorDropWindow&) = delete;

    // Creates the hidden popup and attaches template 0; false without a window.
    bool Create();

    // Fills the list with the combo's strings and shows it under (or above)
    // the combo. Nothing is shown when the template has no "drop.list".
    void ShowFor(CQuorComboBox* combo);
    // Hides the popup; the combo is no longer dropped.
    void Close();
    // The keyboard in the open list: `step` rows down (up when negative)
    // from the row chosen so far (the combo's current string at first).
    void MoveChoice(int step);
    // Enter: the row chosen so far is taken as a click on it would take it;
    // the list closes either way.
    void TakeChoice();
    // A combo being destroyed: closed without touching it.
    void Forget(const CQuorComboBox* combo);

    // A mouse button went down in skinned window `pressed`: unless that is
    // the drop-down itself, it closes, remembering the combo it served so
    // that a press on that very combo does not open it again.
    void OnPressIn(WindowHandle pressed);
    // Whether the last press closed the list of this combo (asked once).
    bool ClosedByPress(const CQuorComboBox* combo);

    bool IsVisible() const { return visible_; }
    bool IsShowingFor(const CQuorComboBox* combo) const { return visible_ && combo_ == combo; }
    CQuorComboBox* GetCombo() const { return combo_; }
    CQuorListView* GetList() const { return list_; }
    CQuorUIBase* GetRoot() const { return root_; }
    WindowHandle Handle() const { return hwnd_; }
    int GetTemplateId() const { return templateId_; }
    int GetWidth() const { return width_; }
    // Where the popup was last shown (screen coordinates) and whether above.
    const UIRect& GetShownRect() const { return shown_; }
    bool IsAbove() const { return above_; }
    // The row whose text was the longest at the last fill.
    int GetWidestRow() const { return widestRow_; }

private:
    [[nodiscard]] bool AttachTemplate(int id);
    void OnRowCreated(void* data, void* value, std::vector<CQuorUIBase*>& controls);
    void OnRowLButtonUp(int index, CQuorUIBase* control, unsigned keys, UIPoint point);
    void OnRowMouseMove(int index, CQuorUIBase* control, unsigned keys, UIPoint point);

    // Platform side (QuorDropWindow_win.cpp / _posix.cpp).
    bool CreatePlatformWindow();
    void DestroyPlatformWindow();
    // Skins the popup with a template; the root control or null.
    CQuorUIBase* SkinWith(int id);
    // The combo's bottom-left corner on the screen.
    UIPoint ScreenAnchor(const CQuorUIBase& combo) const;
    UIRect WorkAreaAt(UIPoint point) const;
    void ShowAt(const UIRect& rect);
    void Hide();
    void LayoutWindow(const UIRect& rect);

    CSkinManager& manager_;
    WindowHandle hwnd_ = nullptr;
    CQuorUIBase* root_ = nullptr;
    WindowPtr ownedRoot_{nullptr, nullptr};  // the native build keeps the tree itself
    CQuorListView* list_ = nullptr;
    CQuorComboBox* combo_ = nullptr;
    const CQuorComboBox* closedByPress_ = nullptr;
    int width_ = 0;
    int templateId_ = -1;
    bool visible_ = false;
    UIRect shown_;
    bool above_ = false;
    int widestRow_ = -1;
    std::size_t widestLength_ = 0;
};

}  // namespace QuorUI
