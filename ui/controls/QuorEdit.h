// CQuorEdit: the text input of the dialogs (addresses, ports, serial numbers,
// passwords). The control draws its skin like any other (background, border
// images, a placeholder child named "mask", a vertical scrollbar), while the
// text itself, the caret, selection, clipboard, undo and input methods belong
// to the platform's windowless rich-text service, which the control hosts.
//
// This header and QuorEdit.cpp hold the portable part: attributes, the
// keyboard rules (number-only input, Tab, Enter, Escape), focus and
// placeholder bookkeeping, the inset text rectangle and the scrollbar
// coupling. QuorEdit_win.cpp hosts the text service (the text-host callbacks,
// the host window's message filter, painting the text); QuorEdit_posix.cpp
// stands in without one, so the native build keeps the raw text only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/core/QuorScrollbar.h"
#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

// Edit style bits.
enum EditStyle : unsigned {
    EditPassword = 0x01,
    EditNumber = 0x02,
    EditReadOnly = 0x04,
    EditMultiLine = 0x08,  // several lines, word wrap, automatic scrolling
    EditCenter = 0x10,
    EditRight = 0x20,
};

struct EditMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const EditMargins&, const EditMargins&) = default;
};

// What the keyboard rules make of one key message.
enum class EditKeyVerdict {
    PassOn,       // the text service gets it
    Drop,         // nobody gets it
    NextControl,  // Tab: focus moves on (nothing typed)
    PrevControl,  // Shift+Tab
    LineBreak,    // Ctrl+Enter in a multi-line edit: one paragraph break
};

// The kinds of key message the rules look at.
enum class EditKeyMessage { KeyDown, KeyUp, Char };

// Whether a typed character may reach the text of an edit: a "number" edit
// takes only ASCII digits; Tab, Enter and line feed only with Ctrl held.
bool EditTakesChar(unsigned style, wchar_t ch, bool ctrlHeld);

// The text rectangle: the control's rectangle less the margins (never
// inverted).
UIRect EditInsetRect(const UIRect& rect, const EditMargins& margins);

using EditSignal = sigslot::signal1<CQuorUIBase*>;
using EditKeySignal = sigslot::signal3<CQuorUIBase*, unsigned, unsigned>;
using EditFocusSignal = sigslot::signal2<CQuorUIBase*, bool>;

// While one lives, an empty edit given its host window leaves its text
// service for its first need (the focus, a text, a selection, or
// EnsureTextService): an empty edit draws nothing of its own, and the
// process's first service loads and sets up the rich-text library, which a
// first window can paint without.
class ScopedDeferredTextServices {
public:
    ScopedDeferredTextServices();
    ~ScopedDeferredTextServices();
    ScopedDeferredTextServices(const ScopedDeferredTextServices&) = delete;
    ScopedDeferredTextServices& operator=(const ScopedDeferredTextServices&) = delete;

private:
    bool previous_;
};

class CQuorEdit : public CQuorUIBase {
public:
    CQuorEdit();
    ~CQuorEdit() override;

    void ParseAttributes(const CXMLAttribute& reader) override;
    // The text as the user sees it: the text service's when there is one.
    std::wstring GetText() const override;
    // Stores the raw text, shows the placeholder exactly when the text is
    // empty and the edit is not focused, and hands the text to the service.
    void SetText(std::wstring raw) override;
    bool IsFocusable() const override { return true; }
    // The caret keys are the edit's; Enter and Escape stay with the window.
    unsigned DialogCode() const override { return DlgWantArrows; }
    void OnSetFocus() override;
    void OnKillFocus() override;
    void LayoutChildren(unsigned type = 0, unsigned cx = 0, unsigned cy = 0) override;
    std::unique_ptr<CQuorUIBase> Clone() const override;
    void SaveAttributes(CXMLAttribute& writer) const override;
    // Binding to a host window creates the text service (once).
    void SetHost(WindowHandle host) override;
    void Paint(UISurface& target, const UIRect& update) override;

    // Scroll commands of the vertical scrollbar, passed to the text service.
    virtual void OnScrollBar(int code, int value, CQuorScrollbar* bar);
    // The keyboard rules for one key message of the focused edit: emits the
    // key signals and moves the focus on Tab. `key` is the virtual key (key
    // messages) or the character (Char); `flags` the message's key flags.
    virtual EditKeyVerdict OnEditKey(EditKeyMessage message, unsigned key, unsigned flags, bool ctrlHeld,
                                     bool shiftHeld);

    // Selects the characters from `start` to `end`; an empty range puts the
    // caret there.
    void SetSel(int start, int end);

    // A message straight to the text service (queries such as
    // EM_GETFIRSTVISIBLELINE); 0 without a service.
    std::intptr_t SendServiceMessage(unsigned message, std::uintptr_t wparam = 0, std::intptr_t lparam = 0);

    // Every message of the host window passes here first: the edit registers
    // itself with its window when its text service is created. True when the
    // edit handled it; `result` is then the window procedure's answer.
    // Messages are Win32 messages.
    bool FilterMessage(unsigned message, std::uintptr_t wparam, std::intptr_t lparam, std::intptr_t& result);

    unsigned GetStyle() const { return style_; }
    bool HidesText() const override { return (style_ & EditPassword) != 0; }
    int AccessibleRole() const override { return RoleText; }
    // The text as the value (never a password's), read-only when it is.
    void DescribeAccessible(AccessibleFacts& facts) const override;
    int GetMaxLength() const { return maxLength_; }
    const EditMargins& GetMargins() const { return margins_; }
    const std::wstring& GetFontId() const { return fontId_; }
    UIColor GetTextColor() const { return textColor_; }
    bool IsRich() const { return rich_; }
    bool DisablesIme() const { return disableIme_; }
    int GetVScrollbarId() const { return vscrollbarId_; }
    // The text rectangle in host client coordinates, as of the last layout.
    const UIRect& GetInsetRect() const { return inset_; }
    bool HasTextService() const { return service_ != nullptr; }
    // The text service that a ScopedDeferredTextServices left for later,
    // made now (nothing when the edit has one, or is not hosted).
    void EnsureTextService();
    // The placeholder child, when the skin gives one.
    CQuorUIBase* Placeholder() const { return FindChild(L"mask"); }
    CQuorScrollbar* VScrollbar() const { return vscroll_; }
    // The last key-down was Backspace or Delete.
    bool LastKeyErased() const { return lastKeyErased_; }

    // The edit's own paste and copy can be taken over: on Ctrl+V or
    // Shift+Insert `paste` gets the clipboard's text and returns true when it
    // took it (the edit then pastes nothing); on Ctrl+C or Ctrl+Insert `copy`
    // gives the text to put there instead of the selection, or nothing.
    using PasteHandler = std::function<bool(const std::wstring& text)>;
    using CopyHandler = std::function<std::optional<std::wstring>()>;
    void SetClipboardHandlers(PasteHandler paste, CopyHandler copy) {
        paste_ = std::move(paste);
        copy_ = std::move(copy);
    }

    EditSignal sigTextChanged;
    EditKeySignal sigKeyDown;
    EditKeySignal sigKeyUp;
    EditFocusSignal sigFocus;

protected:
    // The margins and, with a text service, its font for the new DPI.
    void OnDpiChanged(int from, int to) override;

private:
    // font, fontcolor, the style flags, maxlength, margin, rich, vscrollbarid.
    static const AttributeTable<CQuorEdit>& Attributes();
    struct TextService;  // the platform's part; null without a host window
    struct TextServiceDeleter {
        void operator()(TextService* service) const;
    };
    friend struct TextService;

    void CopyEditTo(CQuorEdit& copy) const;
    void AttachScrollbar();
    void ShowPlaceholder(bool show);
    // The text service told of a change: signal, then the scrollbar follows
    // the text's height.
    void OnServiceTextChanged();
    // Shows the scrollbar exactly when the text is taller than its
    // rectangle; true when it is.
    bool FollowTextHeight();
    void PlaceScrollbar();

    // Platform part.
    void CreateTextService();
    std::wstring ServiceText() const;
    void ServiceSetText(const std::wstring& text);
    void ServiceFocus(bool gained);
    void ServiceLayoutChanged();
    void ServiceSetSel(int start, int end);
    void ServiceScroll(int code, int value);
    // Whether the text is taller than the text rectangle.
    bool ServiceTextTaller() const;
    // The system clipboard's text (false without one) and text onto it.
    bool ReadClipboard(std::wstring& text) const;
    void WriteClipboard(const std::wstring& text) const;
    // A paste or copy key taken by the handlers; true when it was.
    bool TakeClipboardKey(unsigned key, bool ctrlHeld, bool shiftHeld);

    unsigned style_ = 0;
    int maxLength_ = 1024;
    EditMargins margins_;
    std::wstring fontId_;
    UIColor textColor_ = 0;
    bool rich_ = false;
    bool disableIme_ = false;
    int vscrollbarId_ = 0;
    bool parsed_ = false;
    bool serviceDeferred_ = false;  // hosted, its service left for its first need
    bool lastKeyErased_ = false;
    // While SetText hands its text to the service: the base has raised the
    // value change already.
    bool settingText_ = false;
    UIRect inset_;
    CQuorScrollbar* vscroll_ = nullptr;  // a child, owned through the tree
    PasteHandler paste_;
    CopyHandler copy_;
    std::unique_ptr<TextService, TextServiceDeleter> service_;
};

}  // namespace QuorUI
