// The system popup menu with the skin's look: owner-drawn items, and the
// menu window subclassed for its frame and sidebars.
#include "runtime/CallbackBarrier.h"
#include "runtime/win/Handles.h"
#include "ui/controls/QuorMenu.h"

#include <windows.h>
// after windows.h: MSAAMENUINFO
#include <oleacc.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/AttributePainter.h"
#include "ui/core/Dpi.h"
#include "ui/core/Image.h"
#include "ui/core/SkinResourcesAdapter.h"
#include "ui/core/StallMeter.h"
#include "ui/core/Surface.h"
#include "ui/core/UIWnd.h"
#include "ui/skin/SkinManager.h"

namespace QuorUI {

namespace {

constexpr int kMaxItemText = 260;
constexpr UINT kMsgGetMenuHandle = 0x01E1;  // MN_GETHMENU

HMENU Hmenu(NativeHandle h) {
    return static_cast<HMENU>(h);
}

UIRect RectOf(const RECT& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Writes the menu into its MENUINFO data and makes every top-level item
// owner-drawn (submenus keep their own look).
void PrepareMenu(HMENU menu, CQuorMenu* owner) {
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    // The menu data is the link back from a bare HMENU: MenuOwnerOf reads it when the menu window
    // looks for its skin. A null owner cuts the link, so that a destroyed CQuorMenu is not found
    // through a menu that outlives it.
    info.dwMenuData = reinterpret_cast<ULONG_PTR>(owner);
    ::SetMenuInfo(menu, &info);
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_FTYPE | MIIM_STATE;
        if (!::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item)) continue;
        // Track prepares the menu each time it is shown, so items already converted are passed
        // over.
        if (item.fType & MFT_OWNERDRAW) continue;
        item.fMask = MIIM_FTYPE;
        // The flag is added to the type just read, not written alone, so that a separator stays a
        // separator for MeasureItem and DrawItem.
        item.fType |= MFT_OWNERDRAW;
        ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
    }
}

CQuorMenu* MenuOwnerOf(HMENU menu) {
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_MENUDATA;
    if (menu == nullptr || !::GetMenuInfo(menu, &info)) return nullptr;
    return reinterpret_cast<CQuorMenu*>(info.dwMenuData);
}

std::wstring ItemText(HMENU menu, UINT item, bool byPosition) {
    wchar_t buffer[kMaxItemText + 1] = {};
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_STRING;
    info.dwTypeData = buffer;
    info.cch = kMaxItemText;
    if (!::GetMenuItemInfoW(menu, item, byPosition ? TRUE : FALSE, &info)) return {};
    return buffer;
}

// The names assistive technology reads of owner-drawn items (the system's
// menu proxy knows no text of them otherwise): per menu, one record per
// item, which the item's data points at while the menu is prepared.
struct AccessibleItemName {
    MSAAMENUINFO info{};
    std::wstring text;
};
std::map<HMENU, std::vector<std::unique_ptr<AccessibleItemName>>>& AccessibleItemNames() {
    static std::map<HMENU, std::vector<std::unique_ptr<AccessibleItemName>>> names;
    return names;
}

// Points every item's data at its resolved text (null `manager`: at nothing).
void NameItems(HMENU menu, const CSkinManager* manager) {
    auto& names = AccessibleItemNames();
    const int count = ::GetMenuItemCount(menu);
    std::vector<std::unique_ptr<AccessibleItemName>> made;
    for (int i = 0; manager != nullptr && i < count; ++i) {
        auto name = std::make_unique<AccessibleItemName>();
        name->text = manager->ResolveText(ItemText(menu, static_cast<UINT>(i), true));
        name->info.dwMSAASignature = static_cast<DWORD>(MSAA_MENU_SIG);
        name->info.cchWText = static_cast<DWORD>(name->text.size());
        name->info.pszWText = name->text.data();
        made.push_back(std::move(name));
    }
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW item{};
        item.cbSize = sizeof(item);
        item.fMask = MIIM_DATA;
        item.dwItemData =
            manager != nullptr ? reinterpret_cast<ULONG_PTR>(&made[static_cast<std::size_t>(i)]->info) : 0;
        ::SetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &item);
    }
    if (manager != nullptr) {
        names[menu] = std::move(made);
    } else {
        names.erase(menu);
    }
}

UISize ImageSourceSize(ISkinResources& resources, const ImageAttribute& a) {
    if (!a.rectpos.IsEmpty()) return {a.rectpos.Width(), a.rectpos.Height()};
    if (CImage_UI* img = resources.FindImage(a.picfile)) return {img->GetWidth(), img->GetHeight()};
    return {};
}

const ImageAttribute* ImageNamed(const CBaseSkin& skin, std::wstring_view name) {
    const DrawAttribute* a = skin.Find(name);
    return a != nullptr && a->kind == DrawKind::Image ? static_cast<const ImageAttribute*>(a) : nullptr;
}

void DrawImageIn(UISurface& s, ISkinResources& res, const UIRect& dst, const ImageAttribute& a) {
    ImageAttribute copy = a;
    DrawImageAttribute(s, res, dst, copy, copy.transparent, copy.alpha);
}

// An image centred by its source size in `box`.
void DrawCentred(UISurface& s, ISkinResources& res, const UIRect& box, const ImageAttribute& a) {
    UISize size = ImageSourceSize(res, a);
    size = {ScaleToDpi(size.cx, a.dpi), ScaleToDpi(size.cy, a.dpi)};
    const int x = box.left + (box.Width() - size.cx) / 2;
    const int y = box.top + (box.Height() - size.cy) / 2;
    DrawImageIn(s, res, UIRect::FromSize(x, y, size.cx, size.cy), a);
}

// Every attribute of a part in `band`: images stretched over it, texts with `text`.
void DrawPart(UISurface& s, ISkinResources& res, const CBaseSkin& part, const UIRect& band, const std::wstring& text) {
    for (const auto& a : part.Attributes()) {
        if (a->kind == DrawKind::Image) {
            DrawImageIn(s, res, band, static_cast<const ImageAttribute&>(*a));
        } else if (a->kind == DrawKind::Text) {
            DrawSkinText(s, res, static_cast<const TextAttribute&>(*a), band, res.ResolveText(text));
        }
    }
}

const CMenuSidebar* SidebarOf(const CQuorMenuSkin& skin, SidebarAlign align) {
    for (const CMenuSidebar& s : skin.sidebars) {
        if (s.align == align) return &s;
    }
    return nullptr;
}

// Per-thread state of the tracking: the hook.
thread_local HHOOK menuHook = nullptr;

// --- the menu window ---

class CQuorMenuFrame final : public CQuorSubclassWnd {
public:
    // The window procedure is static and receives only an HWND, so this map leads it to the frame
    // object. An entry lives from Hook to Forget.
    static std::map<HWND, CQuorMenuFrame*>& Frames() {
        static std::map<HWND, CQuorMenuFrame*> frames;
        return frames;
    }

    bool Hook(HWND hwnd) {
        // On false nothing has been registered and the caller still owns the frame; after success
        // the frame frees itself in Forget.
        if (!Subclass(hwnd)) return false;
        hwnd_ = hwnd;
        // The base keeps the previous procedure; the menu window goes to ours.
        ::SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
        Frames()[hwnd] = this;
        return true;
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) {
        auto it = Frames().find(hwnd);
        if (it == Frames().end()) return ::DefWindowProcW(hwnd, message, wp, lp);
        CQuorMenuFrame* self = it->second;
        bool failed = true;
        ++self->depth_;
        const LRESULT result = fendrel::CallbackBarrier<LRESULT>("the menu frame's procedure", 0, [&] {
            const auto answer = static_cast<LRESULT>(self->WindowProc(message, wp, lp));
            failed = false;
            return answer;
        });
        --self->depth_;
        // A frame that failed lets the window go: the menu goes on in the
        // system's look. The outermost of nested calls lets it go.
        if (message == WM_NCDESTROY || failed) self->dropped_ = true;
        if (self->dropped_ && self->depth_ == 0) self->Forget();
        return result;
    }

    // Unsubclasses and frees this frame.
    void Forget() {
        Unsubclass();
        Frames().erase(hwnd_);
        delete this;
    }

    // Finds the menu behind the window, once, at the first message that needs it. The window is
    // asked for its HMENU, MenuOwnerOf turns that into the CQuorMenu, and later calls repeat the
    // first answer.
    bool Bind() {
        if (bound_) return menu_ != nullptr;
        // Set before the SendMessage below, which comes back through Proc, so that a nested call
        // does not start a second search.
        bound_ = true;
        auto hmenu = reinterpret_cast<HMENU>(::SendMessageW(hwnd_, kMsgGetMenuHandle, 0, 0));
        menu_ = MenuOwnerOf(hmenu);
        if (menu_ == nullptr || menu_->Skin() == nullptr || menu_->Manager() == nullptr) {
            // A submenu without an owner of its own ends here: Proc gives the window back and it
            // keeps the system's look.
            menu_ = nullptr;
            dropped_ = true;
            return false;
        }
        frame_ = &menu_->Skin()->frame;
        // Bind runs before the first skinned WM_NCCALCSIZE answer, so the sizes still show the
        // system's border: a window 206 wide with a client of 200 gives 6.
        RECT window{}, client{};
        ::GetWindowRect(hwnd_, &window);
        ::GetClientRect(hwnd_, &client);
        // The system's own border, replaced by the skin's.
        systemBorderX_ = (window.right - window.left) - client.right;
        systemBorderY_ = (window.bottom - window.top) - client.bottom;
        return true;
    }

    int SidebarWidth(SidebarAlign align) const {
        const CMenuSidebar* s = SidebarOf(*menu_->Skin(), align);
        return s != nullptr ? s->width : 0;
    }
    int SidebarHeight(SidebarAlign align) const {
        const CMenuSidebar* s = SidebarOf(*menu_->Skin(), align);
        return s != nullptr ? s->height : 0;
    }
    // A band needs both the application's shown flag and a sidebar in the skin. A band above zero
    // therefore means that SidebarOf finds an entry, which DrawFrame relies on when it
    // dereferences the result.
    int LeftBand() const { return menu_->LeftSidebar().shown ? SidebarWidth(SidebarAlign::Left) : 0; }
    int TopBand() const { return menu_->TopSidebar().shown ? SidebarHeight(SidebarAlign::Top) : 0; }
    int BottomBand() const { return menu_->BottomSidebar().shown ? SidebarHeight(SidebarAlign::Bottom) : 0; }

    // Where the client image goes in window coordinates: after the left
    // border and the left sidebar, below the top border and the top sidebar.
    POINT ClientOrigin() const { return {frame_->leftWidth + LeftBand(), frame_->topHeight + TopBand()}; }

    void DrawFrame(UISurface& s, const UIRect& window) {
        CSkinResourcesAdapter res(*menu_->Manager());
        const CMenuFrame& f = *frame_;
        const int w = window.Width(), h = window.Height();
        auto strip = [&](const wchar_t* name, const UIRect& r) {
            if (const ImageAttribute* a = ImageNamed(f, name); a && !r.IsEmpty()) DrawImageIn(s, res, r, *a);
        };
        // The strips overlap in the corners and later ones paint over earlier ones, so the bottom
        // strip covers the ends of both side strips.
        strip(L"left", {0, 0, f.leftWidth, h});
        strip(L"top", {0, 0, w, f.topHeight});
        strip(L"right", {w - f.rightWidth, 0, w, h});
        strip(L"bottom", {0, h - f.bottomHeight, w, h});
        // With borders of 4 in a window of 200 by 300 this is 4,4 to 196,296. The top and bottom
        // bands take its full width; with a top band of 20 the left band starts at y 24 and stops
        // above the bottom band.
        const UIRect inner{f.leftWidth, f.topHeight, w - f.rightWidth, h - f.bottomHeight};
        const CQuorMenuSkin& skin = *menu_->Skin();
        if (TopBand() > 0) {
            DrawPart(s, res, *SidebarOf(skin, SidebarAlign::Top),
                     {inner.left, inner.top, inner.right, inner.top + TopBand()}, menu_->TopSidebar().text);
        }
        if (LeftBand() > 0) {
            DrawPart(s, res, *SidebarOf(skin, SidebarAlign::Left),
                     {inner.left, inner.top + TopBand(), inner.left + LeftBand(), inner.bottom - BottomBand()},
                     menu_->LeftSidebar().text);
        }
        if (BottomBand() > 0) {
            DrawPart(s, res, *SidebarOf(skin, SidebarAlign::Bottom),
                     {inner.left, inner.bottom - BottomBand(), inner.right, inner.bottom}, menu_->BottomSidebar().text);
        }
    }

    // Paints frame and client together into an off-screen surface and copies it to the window in
    // one step, so no half-drawn state shows. The client image must be part of it, as the final
    // copy covers the whole window.
    void NcPaint() {
        RECT wr{}, cr{};
        ::GetWindowRect(hwnd_, &wr);
        ::GetClientRect(hwnd_, &cr);
        const UIRect window{0, 0, wr.right - wr.left, wr.bottom - wr.top};
        UISurface whole;
        if (!whole.Create(window.Width(), window.Height())) return;
        DrawFrame(whole, window);
        if (cr.right > 0 && cr.bottom > 0) {
            // WM_PRINTCLIENT passes through WindowProc too, so this also refreshes lastClient_ for
            // Print.
            UISurface client;
            if (client.Create(cr.right, cr.bottom)) {
                ::SendMessageW(hwnd_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(client.NativeDC()), PRF_CLIENT);
                const POINT at = ClientOrigin();
                ::BitBlt(static_cast<HDC>(whole.NativeDC()), at.x, at.y, cr.right, cr.bottom,
                         static_cast<HDC>(client.NativeDC()), 0, 0, SRCCOPY);
            }
        }
        sys::win::WindowDC dc(hwnd_, sys::win::WindowDC::Area::Whole);
        if (dc.Get() == nullptr) return;
        ::BitBlt(dc.Get(), 0, 0, window.Width(), window.Height(), static_cast<HDC>(whole.NativeDC()), 0, 0, SRCCOPY);
    }

    // The WM_PRINT counterpart of NcPaint: it draws straight into the caller's device context and
    // takes the client from the last kept image instead of asking for a new one. Before any client
    // has been kept, only frame and bands are drawn.
    void Print(HDC dc) {
        RECT wr{};
        ::GetWindowRect(hwnd_, &wr);
        const UIRect window{0, 0, wr.right - wr.left, wr.bottom - wr.top};
        UISurface target;
        target.Attach(dc, window.Width(), window.Height());
        DrawFrame(target, window);
        if (lastClient_.IsValid()) {
            const POINT at = ClientOrigin();
            ::BitBlt(dc, at.x, at.y, lastClient_.Width(), lastClient_.Height(),
                     static_cast<HDC>(lastClient_.NativeDC()), 0, 0, SRCCOPY);
        }
    }

    void KeepClient(HDC dc) {
        RECT cr{};
        ::GetClientRect(hwnd_, &cr);
        if (cr.right <= 0 || cr.bottom <= 0) return;
        // The surface is reused while the client size is unchanged and made anew otherwise,
        // because Print copies it at its full size.
        if (lastClient_.Width() != cr.right || lastClient_.Height() != cr.bottom) {
            lastClient_.Reset();
            if (!lastClient_.Create(cr.right, cr.bottom)) return;
        }
        ::BitBlt(static_cast<HDC>(lastClient_.NativeDC()), 0, 0, cr.right, cr.bottom, dc, 0, 0, SRCCOPY);
    }

    std::intptr_t WindowProc(unsigned message, std::uintptr_t wp, std::intptr_t lp) override {
        switch (message) {
            case WM_ERASEBKGND:
                // Nonzero tells the system that the background is dealt with, so it is not erased
                // before painting.
                return 1;
            case WM_WINDOWPOSCHANGING: {
                std::intptr_t result = 0;
                // menu_ is null until Bind has succeeded, so before that the previous procedure is
                // called in any case. It runs ahead of the size change below, which then has the
                // last word on cx and cy.
                if (!(menu_ != nullptr && menu_->AnimationFailed())) result = CallPrevious(message, wp, lp);
                if (!Bind()) return result;
                auto* pos = reinterpret_cast<WINDOWPOS*>(lp);
                if (!(pos->flags & SWP_NOSIZE) && !grown_) {
                    // Grown once only: later messages would otherwise add the borders again. A
                    // system width of 200 with a system border of 6, skin borders of 4 and 4 and a
                    // left band of 30 becomes 200 + 8 - 6 + 30 = 232.
                    grown_ = true;
                    pos->cx += frame_->leftWidth + frame_->rightWidth - systemBorderX_ + LeftBand();
                    pos->cy += frame_->topHeight + frame_->bottomHeight - systemBorderY_ + TopBand() + BottomBand();
                }
                return result;
            }
            case WM_NCCALCSIZE: {
                if (!Bind()) return CallPrevious(message, wp, lp);
                auto* r = reinterpret_cast<RECT*>(lp);  // the first rectangle in both forms
                // Takes off the same borders and bands that WM_WINDOWPOSCHANGING added, so the
                // items keep their room: 232 - 34 - 4 leaves 194, which is the system's 200 - 6.
                r->left += frame_->leftWidth + LeftBand();
                r->top += frame_->topHeight + TopBand();
                r->right -= frame_->rightWidth;
                r->bottom -= frame_->bottomHeight + BottomBand();
                // A window smaller than its borders gets an empty client rectangle, not an
                // inverted one.
                if (r->right < r->left) r->right = r->left;
                if (r->bottom < r->top) r->bottom = r->top;
                return 0;
            }
            case WM_NCPAINT:
                if (!Bind()) return CallPrevious(message, wp, lp);
                NcPaint();
                return 0;
            case WM_PRINT: {
                // The previous procedure prints first, because the skin's frame has to end up on
                // top.
                const std::intptr_t result = CallPrevious(message, wp, lp);
                if (Bind()) Print(reinterpret_cast<HDC>(wp));
                return result;
            }
            case WM_PRINTCLIENT: {
                const std::intptr_t result = CallPrevious(message, wp, lp);
                // Copied after the previous procedure, when the items are in the device context.
                KeepClient(reinterpret_cast<HDC>(wp));
                return result;
            }
            default:
                return CallPrevious(message, wp, lp);
        }
    }

    HWND hwnd_ = nullptr;
    bool bound_ = false;
    bool dropped_ = false;
    bool grown_ = false;
    int depth_ = 0;  // calls of Proc under way
    CMenuFrame* frame_ = nullptr;
    CQuorMenu* menu_ = nullptr;
    int systemBorderX_ = 0;
    int systemBorderY_ = 0;
    UISurface lastClient_;
};

// A menu window being created gets its frame.
void FrameNewMenuWindow(const CWPSTRUCT& msg) {
    if (msg.message != WM_CREATE) return;
    wchar_t cls[8] = {};
    if (::GetClassNameW(msg.hwnd, cls, 8) == 6 && std::wstring_view(cls) == L"#32768" &&
        CQuorMenuFrame::Frames().count(msg.hwnd) == 0) {
        auto frame = std::make_unique<CQuorMenuFrame>();
        if (frame->Hook(msg.hwnd)) frame.release();
    }
}

LRESULT CALLBACK MenuHookProc(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION) {
        fendrel::CallbackBarrier("the menu hook", [&] { FrameNewMenuWindow(*reinterpret_cast<const CWPSTRUCT*>(lp)); });
    }
    return ::CallNextHookEx(menuHook, code, wp, lp);
}

}  // namespace

int SkinImageHeight(ISkinResources& resources, const std::wstring& id) {
    CImage_UI* img = resources.FindImage(id);
    return img != nullptr ? img->GetHeight() : 0;
}

CQuorMenu::~CQuorMenu() {
    // Outside Track the manager may be gone already, and it does not point
    // at this menu then: Track puts its previous menu back.
    if (tracking_ && manager_ != nullptr && manager_->GetCurrentMenu() == this) manager_->SetCurrentMenu(nullptr);
    if (menu_ != nullptr && ::IsMenu(Hmenu(menu_)) && MenuOwnerOf(Hmenu(menu_)) == this) {
        PrepareMenu(Hmenu(menu_), nullptr);
        NameItems(Hmenu(menu_), nullptr);
    }
}

void CQuorMenu::SetMenu(NativeHandle menu) {
    menu_ = menu;
    if (menu_ != nullptr) PrepareMenu(Hmenu(menu_), this);
}

int CQuorMenu::Track(unsigned flags, int x, int y, WindowHandle owner, const UIRect* rect) {
    if (menu_ == nullptr || manager_ == nullptr) return 0;
    PrepareMenu(Hmenu(menu_), this);
    NameItems(Hmenu(menu_), manager_);
    skin_ = manager_->FindMenuSkin(skinId_);
    if (skin_ == nullptr) return 0;
    // At the owner's DPI: a copy of the skin made for it, kept for the next time.
    if (const int dpi = WindowDpi(owner); dpi != skin_->dpi) {
        if (!scaledSkin_ || scaledSkin_->id != skin_->id || scaledSkin_->dpi != dpi) {
            scaledSkin_ = std::make_shared<CQuorMenuSkin>(*skin_);
            scaledSkin_->SetDpi(dpi);
        }
        skin_ = scaledSkin_.get();
    }

    BOOL fade = FALSE, animation = FALSE;
    ::SystemParametersInfoW(SPI_GETMENUFADE, 0, &fade, 0);
    ::SystemParametersInfoW(SPI_GETMENUANIMATION, 0, &animation, 0);
    const bool forced = !fade || !animation;
    animationFailed_ = false;
    if (forced) {
        const bool ok =
            ::SystemParametersInfoW(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(TRUE), SPIF_SENDCHANGE) &&
            ::SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(TRUE), SPIF_SENDCHANGE);
        animationFailed_ = !ok;
    }
    const bool ownHook = menuHook == nullptr;
    if (ownHook) menuHook = ::SetWindowsHookExW(WH_CALLWNDPROC, &MenuHookProc, nullptr, ::GetCurrentThreadId());

    CQuorMenu* previous = manager_->GetCurrentMenu();
    manager_->SetCurrentMenu(this);
    RECT r{};
    if (rect != nullptr) r = {rect->left, rect->top, rect->right, rect->bottom};
    BOOL result = FALSE;
    tracking_ = true;
    {
        CStallMeter::LoopScope menuLoop;
        result = ::TrackPopupMenu(Hmenu(menu_), flags, x, y, 0, static_cast<HWND>(owner), rect ? &r : nullptr);
    }
    tracking_ = false;
    manager_->SetCurrentMenu(previous);

    if (ownHook && menuHook != nullptr) {
        ::UnhookWindowsHookEx(menuHook);
        menuHook = nullptr;
    }
    if (forced) {
        ::SystemParametersInfoW(SPI_SETMENUFADE, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(fade)),
                                SPIF_SENDCHANGE);
        ::SystemParametersInfoW(SPI_SETMENUANIMATION, 0, reinterpret_cast<void*>(static_cast<INT_PTR>(animation)),
                                SPIF_SENDCHANGE);
    }
    return result;
}

void CQuorMenu::MeasureItem(void* data) {
    auto* mis = static_cast<MEASUREITEMSTRUCT*>(data);
    if (mis == nullptr || skin_ == nullptr || manager_ == nullptr || menu_ == nullptr) return;
    CSkinResourcesAdapter res(*manager_);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE;
    ::GetMenuItemInfoW(Hmenu(menu_), mis->itemID, FALSE, &info);
    if (info.fType & MFT_SEPARATOR) {
        mis->itemHeight = static_cast<UINT>(skin_->SeparatorHeight(&res));
        mis->itemWidth = 0;
        return;
    }
    const std::wstring text = manager_->ResolveText(ItemText(Hmenu(menu_), mis->itemID, false));
    int textWidth = 0;
    if (const TextAttribute* caption = skin_->item.caption.FindText(L"normal")) {
        UISurface probe;
        if (probe.Create(1, 1)) textWidth = probe.TextExtent(text, res.FindFont(caption->font, caption->dpi)).cx;
    }
    mis->itemHeight = static_cast<UINT>(skin_->item.height);
    mis->itemWidth = static_cast<UINT>(skin_->ItemWidth(textWidth));
}

void CQuorMenu::DrawItem(const void* data) {
    const auto* dis = static_cast<const DRAWITEMSTRUCT*>(data);
    if (dis == nullptr || skin_ == nullptr || manager_ == nullptr) return;
    HMENU menu = reinterpret_cast<HMENU>(dis->hwndItem);
    if (menu == nullptr) menu = Hmenu(menu_);
    MENUITEMINFOW info{};
    info.cbSize = sizeof(info);
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_SUBMENU | MIIM_CHECKMARKS;
    ::GetMenuItemInfoW(menu, dis->itemID, FALSE, &info);
    const auto extras = extras_.find(dis->itemID);

    CSkinResourcesAdapter res(*manager_);
    const UIRect item = RectOf(dis->rcItem);
    UISurface s;
    s.Attach(dis->hDC, item.right, item.bottom);
    const int saved = ::SaveDC(dis->hDC);
    const CMenuItem& part = skin_->item;
    if (info.fType & MFT_SEPARATOR) {
        if (const ImageAttribute* a = ImageNamed(part, L"normal")) DrawImageIn(s, res, item, *a);
        if (const ImageAttribute* a = ImageNamed(*skin_, L"separator")) DrawImageIn(s, res, item, *a);
        ::RestoreDC(dis->hDC, saved);
        return;
    }
    const std::wstring state = MenuItemStateName(
        (dis->itemState & ODS_DISABLED) != 0, (dis->itemState & ODS_SELECTED) != 0, (info.fState & MFS_DEFAULT) != 0);
    if (const ImageAttribute* a = ImageNamed(part, state)) DrawImageIn(s, res, item, *a);

    const UIRect iconColumn{item.left, item.top, item.left + part.iconWidth, item.bottom};
    const ImageAttribute* mark = nullptr;
    if (dis->itemState & ODS_CHECKED) {
        mark = ImageNamed(*skin_, info.hbmpChecked != nullptr ? L"radio" : L"check");
    } else if (extras != extras_.end() && !extras->second.icon.empty()) {
        mark = ImageNamed(*skin_, extras->second.icon);
    }
    if (mark != nullptr && part.iconWidth > 0) DrawCentred(s, res, iconColumn, *mark);

    UIRect textRect{item.left + part.iconWidth, item.top, item.right, item.bottom};
    if (info.hSubMenu != nullptr) {
        const UIRect arrow{item.right - ScaleToDpi(kMenuArrowColumn, skin_->dpi), item.top, item.right, item.bottom};
        if (const ImageAttribute* a = ImageNamed(*skin_, L"popup")) DrawCentred(s, res, arrow, *a);
        textRect.right = arrow.left;
    }
    const std::wstring text = manager_->ResolveText(ItemText(menu, dis->itemID, false));
    if (const TextAttribute* caption = part.caption.FindText(state)) DrawSkinText(s, res, *caption, textRect, text);
    if (const TextAttribute* desc = part.description.FindText(state);
        desc != nullptr && extras != extras_.end() && !extras->second.description.empty()) {
        const std::wstring& d = extras->second.description;
        const int width = s.TextExtent(d, res.FindFont(desc->font, desc->dpi)).cx;
        const int end = item.right - ScaleToDpi(kMenuTextPadding, skin_->dpi);
        DrawSkinText(s, res, *desc, {end - width - desc->left, textRect.top, end, textRect.bottom}, d);
    }
    ::RestoreDC(dis->hDC, saved);
    // The arrow column stays excluded so that the system's arrow does not
    // cover the skin's.
    if (info.hSubMenu != nullptr) {
        ::ExcludeClipRect(dis->hDC, item.right - ScaleToDpi(kMenuArrowColumn, skin_->dpi), item.top, item.right,
                          item.bottom);
    }
}

bool HandleMenuOwnerMessage(CSkinManager& manager, unsigned message, std::uintptr_t, std::intptr_t lparam) {
    CQuorMenu* menu = manager.GetCurrentMenu();
    if (menu == nullptr) return false;
    // The item handlers run inside the system's menu loop: one that throws
    // is logged and the item stays as the system left it.
    if (message == WM_MEASUREITEM) {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lparam);
        if (mis->CtlType != ODT_MENU) return false;
        fendrel::CallbackBarrier("a menu's item measuring", [&] { menu->MeasureItem(mis); });
        return true;
    }
    if (message == WM_DRAWITEM) {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
        if (dis->CtlType != ODT_MENU) return false;
        fendrel::CallbackBarrier("a menu's item drawing", [&] { menu->DrawItem(dis); });
        return true;
    }
    return false;
}

}  // namespace QuorUI
