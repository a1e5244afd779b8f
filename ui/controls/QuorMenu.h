// Skinned popup menus. The system's popup menu keeps its item list, keyboard
// and mouse handling and tracking loop; every item becomes owner-drawn and is
// painted from a menu skin ("quormenu" template), and the menu's own window
// ("#32768") is subclassed so that its frame and sidebars come from the same
// skin.
//
// Use:
//     CQuorMenu menu;
//     menu.Attach(GetSubMenu(LoadMenu(instance, 209), 0));
//     menu.SetMenu(manager, 20000);
//     menu.Track(owner, screenPoint, TPM_LEFTBUTTON);
// The owner's window procedure hands WM_MEASUREITEM and WM_DRAWITEM to
// HandleMenuOwnerMessage, which forwards them to the menu being tracked.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/BaseSkin.h"
#include "ui/core/UITypes.h"
#include "ui/skin/SkinTypes.h"

namespace QuorUI {

class CControlFactory;
class CSkinManager;
class CXMLAttribute;
class ISkinResources;

// The border strips of a menu window.
class CMenuFrame : public CBaseSkin {
public:
    void ParseAttributes(const tinyxml2::XMLElement& element) override;

    int leftWidth = 0;
    int topHeight = 0;
    int rightWidth = 0;
    int bottomHeight = 0;
};

enum class SidebarAlign : int { Left = 0, Top = 1, Right = 2, Bottom = 3 };

// A band along one side of the menu, inside the borders.
class CMenuSidebar : public CBaseSkin {
public:
    void ParseAttributes(const tinyxml2::XMLElement& element) override;

    SidebarAlign align = SidebarAlign::Left;
    int width = 0;
    int height = 0;
};

// Item metrics and backgrounds ("normal", "hot", "disable" and their
// "-default" forms), with the caption and description texts.
class CMenuItem : public CBaseSkin {
public:
    class CCaption : public CBaseSkin {
    public:
        void ParseAttributes(const tinyxml2::XMLElement& element) override;
        int height = 0;
    };
    class CDescription : public CBaseSkin {};

    void ParseAttributes(const tinyxml2::XMLElement& element) override;

    int height = 0;
    int maxWidth = 0;  // 0: no limit
    int iconWidth = 0;
    int iconHeight = 0;
    CCaption caption;
    CDescription description;
};

// Separator height without a "separator" image.
inline constexpr int kDefaultSeparatorHeight = 5;
// Room added to an item's text, and the width of the submenu arrow column.
inline constexpr int kMenuTextPadding = 20;
inline constexpr int kMenuArrowColumn = 20;

class CQuorMenuSkin : public CBaseSkin {
public:
    void ParseAttributes(const tinyxml2::XMLElement& element) override;
    // A new, empty skin of the same class.
    virtual std::shared_ptr<CQuorMenuSkin> CreateNew() const { return std::make_shared<CQuorMenuSkin>(); }

    // The source height of the "separator" image; the image's own height when
    // it has no source rectangle (needs `resources`); 5 without the image.
    int SeparatorHeight(ISkinResources* resources) const;
    // "iconwidth" + text + 20, cut to "maxwidth" when that is set.
    int ItemWidth(int textWidth) const;

    // Makes a skin read at 96 DPI lengths for `dpi`: its parts' metrics and
    // every attribute; the separator, padding and arrow column follow.
    void SetDpi(int dpi);

    int dpi = 96;
    int id = 0;
    std::wstring skinName;
    int alpha = 0;
    bool showDescription = false;
    bool shaped = false;
    CMenuFrame frame;
    std::vector<CMenuSidebar> sidebars;
    CMenuItem item;
};

// "disable", "hot" or "normal", with "-default" for the menu's default item.
std::wstring MenuItemStateName(bool disabled, bool selected, bool isDefault);

// The height of a skin image; 0 when unknown (or without image support).
int SkinImageHeight(ISkinResources& resources, const std::wstring& id);

// Makes the factory build menu skins from "quormenu" templates.
void RegisterMenuSkinBuilder(CControlFactory& factory);

struct MenuSidebarSetting {
    int shown = 0;
    int extra = 0;  // kept for the application; nothing reads it
    std::wstring text;
};

// What an application may attach to an item by command id.
struct MenuItemExtras {
    std::wstring tag;  // kept for the application; nothing reads it
    std::wstring icon;
    std::wstring description;
};

class CQuorMenu {
public:
    CQuorMenu() = default;
    virtual ~CQuorMenu();
    CQuorMenu(const CQuorMenu&) = delete;
    CQuorMenu& operator=(const CQuorMenu&) = delete;

    // `data` is the system's DRAWITEMSTRUCT / MEASUREITEMSTRUCT.
    virtual void DrawItem(const void* data);
    virtual void MeasureItem(void* data);

    // Skin manager and menu skin id; answers whether that skin exists.
    bool Attach(CSkinManager& manager, int skinId);
    bool SetMenu(CSkinManager& manager, int skinId) { return Attach(manager, skinId); }
    // The popup menu to show (an HMENU); it is not destroyed here.
    void SetMenu(NativeHandle menu);
    void Attach(NativeHandle menu) { SetMenu(menu); }

    // Shows the menu (TrackPopupMenu) and answers what that answered; 0
    // without a skin, without a menu, or outside Windows. `rect` may be null.
    int Track(unsigned flags, int x, int y, WindowHandle owner, const UIRect* rect);
    int Track(WindowHandle owner, UIPoint screen, unsigned flags) {
        return Track(flags, screen.x, screen.y, owner, nullptr);
    }

    void SetLeftSidebar(MenuSidebarSetting s) { left_ = std::move(s); }
    void SetTopSidebar(MenuSidebarSetting s) { top_ = std::move(s); }
    void SetBottomSidebar(MenuSidebarSetting s) { bottom_ = std::move(s); }
    const MenuSidebarSetting& LeftSidebar() const { return left_; }
    const MenuSidebarSetting& TopSidebar() const { return top_; }
    const MenuSidebarSetting& BottomSidebar() const { return bottom_; }
    std::map<unsigned, MenuItemExtras>& ItemExtras() { return extras_; }

    CSkinManager* Manager() const { return manager_; }
    CQuorMenuSkin* Skin() const { return skin_; }
    int SkinId() const { return skinId_; }
    NativeHandle Menu() const { return menu_; }
    bool AnimationFailed() const { return animationFailed_; }

private:
    MenuSidebarSetting left_;
    MenuSidebarSetting top_;
    MenuSidebarSetting bottom_;
    bool animationFailed_ = false;
    // Set while Track runs: only then is the manager known to be alive (a
    // menu object may outlive the skin it was attached to).
    bool tracking_ = false;
    CSkinManager* manager_ = nullptr;
    CQuorMenuSkin* skin_ = nullptr;
    // The skin made for the owner's DPI when that is not 96.
    std::shared_ptr<CQuorMenuSkin> scaledSkin_;
    int skinId_ = 0;
    NativeHandle menu_ = nullptr;
    std::map<unsigned, MenuItemExtras> extras_;
};

// For an owner window: WM_MEASUREITEM and WM_DRAWITEM of menu items go to the
// manager's current menu. True when the message was handled.
bool HandleMenuOwnerMessage(CSkinManager& manager, unsigned message, std::uintptr_t wparam, std::intptr_t lparam);

}  // namespace QuorUI
