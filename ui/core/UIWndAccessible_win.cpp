// The accessible objects of skinned windows: one IAccessible for the window
// (answered to WM_GETOBJECT with OBJID_CLIENT) whose children are objects of
// the window's exposed controls, which in turn have objects for their parts
// (a list's column headers and rows). What each says comes from the portable
// model (Accessible.h); this file serves it and raises its WinEvents.
//
// An object names its control by pointer and is told when the control goes
// (the host bridge's ForgetControl): from then on it answers that it is
// disconnected. A part's object names its part by the part's anchor control,
// so that it keeps naming the same row while rows come and go. Clients in
// other processes call in through COM on the UI thread, between messages.
// A change of the high-contrast theme or of the system colours repaints the
// window with them (HighContrast.h).
#include <oleacc.h>

#include <map>
#include <utility>
#include <vector>

#include "ui/core/Accessible.h"
#include "ui/core/HighContrast.h"
#include "ui/core/QuorWnd.h"
#include "ui/core/UIWndImpl.h"
#include "ui/core/UIWndInput.h"

namespace QuorUI {

// MinGW's IID_IAccessible is an import thunk, not the GUID: calls with it
// fail with E_NOINTERFACE.
const GUID kIidAccessible = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

namespace {

class AccObject;

// Live objects by the control they name (the window's root for the window
// object) and by their part's anchor.
struct Key {
    const CQuorUIBase* control;
    const CQuorUIBase* anchor;  // null: the control itself
    // Compares addresses only and never looks into a control, so keys can be searched and erased
    // while a control is being destroyed.
    bool operator<(const Key& o) const { return control != o.control ? control < o.control : anchor < o.anchor; }
};
// The map holds plain pointers and no references: an object leaves it in its destructor or when
// its control goes, whichever comes first.
std::map<Key, AccObject*>& Objects() {
    static std::map<Key, AccObject*> objects;
    return objects;
}

// The child ids of WinEvents: negative, unique per element of a window, so
// that get_accChild on the window's object finds the element an event
// named (positive ids are the window's children by position).
struct EventIds {
    // The two maps are inverses of each other and must change together: `ids` keeps an element's
    // id stable, `keys` finds the element when a client comes back with that id.
    std::map<Key, long> ids;
    std::map<long, Key> keys;
    // Counts down, so ids are -1, -2, -3 and so on. An id is not handed out again while the
    // window's entry lives, even after its element has gone.
    long next = -1;
};
std::map<HWND, EventIds>& WindowEventIds() {
    static std::map<HWND, EventIds> ids;
    return ids;
}

// Which keys (objects and event ids) each control takes part in, as their
// control or their anchor, so that a control going finds its own at once. An
// entry may outlive its key (the other control of the key went first); it is
// then skipped.
struct Mention {
    Key key;
    HWND hwnd;
};
std::multimap<const CQuorUIBase*, Mention>& Mentions() {
    static std::multimap<const CQuorUIBase*, Mention> mentions;
    return mentions;
}

// A part's key is entered twice, under its control and under its anchor, because either may be
// destroyed first. The same key may also be entered once for its object and again for its event
// id; Gone looks everything up afresh, so repeats do no harm.
void Remember(HWND hwnd, const Key& key) {
    Mentions().insert({key.control, {key, hwnd}});
    if (key.anchor) Mentions().insert({key.anchor, {key, hwnd}});
}

// The first call for an element assigns its id and later calls return the same one. The key is
// remembered so that the id is dropped with the control.
long EventIdOf(HWND hwnd, const Key& key) {
    EventIds& w = WindowEventIds()[hwnd];
    auto it = w.ids.find(key);
    if (it != w.ids.end()) return it->second;
    const long id = w.next--;
    w.ids[key] = id;
    w.keys[id] = key;
    Remember(hwnd, key);
    return id;
}

// Null for a window that has no skin, or whose input routing has not been built yet.
CQuorUIBase* FocusOf(HWND hwnd) {
    CUIWnd* w = CUIWnd::FromHandle(hwnd);
    return w && w->InputOrNull() ? w->Input().Focus() : nullptr;
}

// The string passes to the client, which frees it by the COM rules for out parameters.
BSTR Bstr(const std::wstring& text) {
    return ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

class AccObject final : public IAccessible {
public:
    // The object of a key, made on first need (one reference for the caller).
    static AccObject* Get(HWND hwnd, CQuorUIBase* control, const CQuorUIBase* anchor) {
        // While an object for the key is registered it is shared, so two requests for the same
        // element give the same COM object.
        auto it = Objects().find({control, anchor});
        if (it != Objects().end()) {
            it->second->AddRef();
            return it->second;
        }
        auto* object = new AccObject(hwnd, control, anchor);
        // A new object starts with a count of one, and that reference is the caller's; registering
        // it adds none.
        Objects()[{control, anchor}] = object;
        Remember(hwnd, {control, anchor});
        return object;
    }
    static IDispatch* GetDispatch(HWND hwnd, CQuorUIBase* control, const CQuorUIBase* anchor) {
        return Get(hwnd, control, anchor);
    }

    // The control (or an anchor of its parts) is going: every object that
    // names it is disconnected.
    static void Gone(const CQuorUIBase* control) {
        // The mentions are copied out and erased before any of them is handled, so the loop below
        // does not depend on iterators into the multimap.
        auto [from, to] = Mentions().equal_range(control);
        std::vector<Mention> gone;
        for (auto it = from; it != to; ++it) gone.push_back(it->second);
        Mentions().erase(from, to);
        for (const Mention& m : gone) {
            if (auto it = Objects().find(m.key); it != Objects().end()) {
                // The object itself stays, since clients may still hold references. With control_
                // null its calls answer that it is disconnected, and with registered_ false its
                // destructor leaves the map alone.
                it->second->control_ = nullptr;
                it->second->registered_ = false;
                Objects().erase(it);
            }
            // Uses find and not the index operator, which would create an empty entry for a window
            // that has already been dropped.
            auto w = WindowEventIds().find(m.hwnd);
            if (w == WindowEventIds().end()) continue;
            if (auto it = w->second.ids.find(m.key); it != w->second.ids.end()) {
                // The reverse entry goes first, because its id is read through the iterator that
                // the next line invalidates.
                w->second.keys.erase(it->second);
                w->second.ids.erase(it);
            }
        }
    }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kIidAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // A plain counter is enough because calls from other processes are delivered on the UI thread
    // of the apartment.
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const long left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    // IDispatch: clients use the interface's own methods.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        if (count) *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    // IAccessible
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override {
        if (!parent) return E_POINTER;
        *parent = nullptr;
        if (!Alive()) return RPC_E_DISCONNECTED;
        // Above the window object stands the system's standard object for the same OS window,
        // which links it to the rest of the desktop's tree.
        if (IsWindowObject()) {
            return ::CreateStdAccessibleObject(hwnd_, OBJID_WINDOW, IID_IDispatch, reinterpret_cast<void**>(parent));
        }
        if (anchor_) {
            *parent = GetDispatch(hwnd_, control_, nullptr);
            return S_OK;
        }
        // The exposed controls form a flat list under the window, so a control's parent is the
        // window object however deep it lies in the control tree.
        CQuorUIBase* root = RootControl();
        if (!root) return RPC_E_DISCONNECTED;
        *parent = GetDispatch(hwnd_, root, nullptr);
        return S_OK;
    }
    // A window counts its exposed controls and a control its parts; a part has no children and
    // reports 0.
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (IsWindowObject()) {
            *count = static_cast<long>(AccessibleChildren(*control_).size());
        } else if (!anchor_) {
            *count = control_->AccessiblePartCount();
        }
        return S_OK;
    }
    // Zero is the object itself, a positive id is a position counted from one, and a negative id
    // is one that a WinEvent carried. On success the client receives a reference to release.
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        const long id = child.lVal;
        if (id == CHILDID_SELF) {
            AddRef();
            *out = this;
            return S_OK;
        }
        if (anchor_) return E_INVALIDARG;
        if (id < 0) {
            // Event ids are numbered per window, so they are understood by the window object
            // alone.
            if (!IsWindowObject()) return E_INVALIDARG;
            const EventIds& w = WindowEventIds()[hwnd_];
            // The id of an element whose control has gone is no longer in the map, so a client
            // that reacts late to an event gets an error and not a stale object.
            auto it = w.keys.find(id);
            if (it == w.keys.end()) return E_INVALIDARG;
            *out = GetDispatch(hwnd_, const_cast<CQuorUIBase*>(it->second.control), it->second.anchor);
            return S_OK;
        }
        if (IsWindowObject()) {
            const std::vector<CQuorUIBase*> children = AccessibleChildren(*control_);
            // Id 3 is children[2]. The list is built anew for each call, so a position holds only
            // until the set of exposed controls changes.
            if (id > static_cast<long>(children.size())) return E_INVALIDARG;
            *out = GetDispatch(hwnd_, children[static_cast<std::size_t>(id - 1)], nullptr);
            return S_OK;
        }
        if (id > control_->AccessiblePartCount()) return E_INVALIDARG;
        const CQuorUIBase* anchor = control_->AccessiblePartAnchor(static_cast<int>(id - 1));
        if (!anchor) return E_INVALIDARG;
        *out = GetDispatch(hwnd_, control_, anchor);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override {
        return Text(child, name, [](const AccessibleFacts& f) { return f.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override {
        // Does not go through Text, which reports empty text as missing: an element with a value
        // that is empty must answer with an empty string, and one without a value with an error.
        if (!value) return E_POINTER;
        *value = nullptr;
        AccessibleFacts facts;
        const HRESULT hr = Describe(child, facts);
        if (FAILED(hr)) return hr;
        if (!facts.hasValue) return DISP_E_MEMBERNOTFOUND;
        *value = Bstr(facts.value);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* text) override {
        return Text(child, text, [](const AccessibleFacts& f) { return f.description; });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override {
        if (!role) return E_POINTER;
        ::VariantInit(role);
        AccessibleFacts facts;
        const HRESULT hr = Describe(child, facts);
        if (FAILED(hr)) return hr;
        role->vt = VT_I4;
        role->lVal = facts.role;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override {
        if (!state) return E_POINTER;
        ::VariantInit(state);
        AccessibleFacts facts;
        const HRESULT hr = Describe(child, facts);
        if (FAILED(hr)) return hr;
        state->vt = VT_I4;
        state->lVal = static_cast<long>(facts.states);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR* help) override {
        if (help) *help = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT, long* topic) override {
        if (file) *file = nullptr;
        if (topic) *topic = 0;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR* keys) override {
        if (keys) *keys = nullptr;
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override {
        if (!focus) return E_POINTER;
        ::VariantInit(focus);
        if (!Alive()) return RPC_E_DISCONNECTED;
        CQuorUIBase* f = FocusOf(hwnd_);
        // Two conditions must hold: the toolkit has a focus control, and the OS gives this window
        // the keyboard. Otherwise an inactive window would still claim the focus.
        if (!f || ::GetFocus() != hwnd_) return S_FALSE;
        // The exposed control the focus is in (or on).
        for (CQuorUIBase* c = f; c; c = c->GetParent()) {
            // A control without parts answers for itself when the focus is on it or on something
            // inside it. A control with parts does not match here and ends in S_FALSE below.
            if (c == control_ && !IsWindowObject() && anchor_ == nullptr && c->AccessiblePartCount() == 0) {
                focus->vt = VT_I4;
                focus->lVal = CHILDID_SELF;
                return S_OK;
            }
        }
        if (!IsWindowObject()) return S_FALSE;
        CQuorUIBase* exposed = nullptr;
        for (CQuorUIBase* c = f; c && c != control_; c = c->GetParent()) {
            // The walk goes on up to the root and overwrites earlier finds, so the exposed control
            // nearest the root is the one reported.
            if (c->AccessibleRole() != RoleNone) exposed = c;
        }
        // The focus lies in nothing that is exposed, so the window itself stands for it.
        if (!exposed) {
            focus->vt = VT_I4;
            focus->lVal = CHILDID_SELF;
            return S_OK;
        }
        focus->vt = VT_DISPATCH;
        focus->pdispVal = GetDispatch(hwnd_, exposed, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override {
        if (!selection) return E_POINTER;
        ::VariantInit(selection);
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (IsWindowObject() || anchor_) return S_FALSE;
        // The first selected part (one object; a client walks the states
        // for the rest).
        const CQuorUIBase* focus = FocusOf(hwnd_);
        for (int part = 0; part < control_->AccessiblePartCount(); ++part) {
            AccessibleFacts facts = DescribePart(*control_, part, focus);
            if (!(facts.states & AccSelected)) continue;
            selection->vt = VT_DISPATCH;
            selection->pdispVal = GetDispatch(hwnd_, control_, control_->AccessiblePartAnchor(part));
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override {
        return Text(child, action, [](const AccessibleFacts& f) { return f.action; });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) override {
        AccObject* target = nullptr;
        HRESULT hr = Resolve(child, target);
        if (FAILED(hr)) return hr;
        hr = target->Select(flags);
        // Resolve returned a reference, also when the target is this same object, so each
        // successful call needs one Release.
        target->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT child) override {
        if (!left || !top || !width || !height) return E_POINTER;
        *left = *top = *width = *height = 0;
        AccObject* target = nullptr;
        const HRESULT hr = Resolve(child, target);
        if (FAILED(hr)) return hr;
        // The rectangle is in client coordinates. With the client area at (300, 200) on the
        // screen, {10, 20, 60, 45} is reported as left 310, top 220, width 50, height 25.
        UIRect r = target->ClientRect();
        target->Release();
        POINT origin{0, 0};
        ::ClientToScreen(hwnd_, &origin);
        *left = r.left + origin.x;
        *top = r.top + origin.y;
        *width = r.Width();
        *height = r.Height();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) override {
        if (!end) return E_POINTER;
        ::VariantInit(end);
        AccObject* from = nullptr;
        HRESULT hr = Resolve(start, from);
        if (FAILED(hr)) return hr;
        hr = from->Navigate(direction, *end);
        from->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* hit) override {
        if (!hit) return E_POINTER;
        ::VariantInit(hit);
        if (!Alive()) return RPC_E_DISCONNECTED;
        POINT p{x, y};
        ::ScreenToClient(hwnd_, &p);
        const UIPoint point{p.x, p.y};
        if (!ClientRect().Contains(point)) return S_FALSE;
        if (IsWindowObject()) {
            const std::vector<CQuorUIBase*> children = AccessibleChildren(*control_);
            // Goes from last to first, so that where two controls overlap the later one in the
            // list is hit.
            for (auto it = children.rbegin(); it != children.rend(); ++it) {
                if (!VisibleRect(**it).Contains(point)) continue;
                AccObject* child = Get(hwnd_, *it, nullptr);
                const HRESULT hr = child->accHitTest(x, y, hit);
                // CHILDID_SELF is relative to the object that answers. Passed on unchanged it
                // would name the window, so it is replaced by the child object, whose reference
                // now belongs to the client.
                if (hr == S_OK && hit->vt == VT_I4 && hit->lVal == CHILDID_SELF) {
                    hit->vt = VT_DISPATCH;
                    hit->pdispVal = child;
                    return S_OK;
                }
                // The child has either put one of its parts into `hit` or failed; its own
                // reference is no longer needed.
                child->Release();
                return hr;
            }
        } else if (!anchor_) {
            for (int part = control_->AccessiblePartCount() - 1; part >= 0; --part) {
                if (!control_->AccessiblePartRect(part).Contains(point)) continue;
                hit->vt = VT_DISPATCH;
                hit->pdispVal = GetDispatch(hwnd_, control_, control_->AccessiblePartAnchor(part));
                return S_OK;
            }
        }
        // The point is inside this element but in none of its children.
        hit->vt = VT_I4;
        hit->lVal = CHILDID_SELF;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override {
        AccObject* target = nullptr;
        HRESULT hr = Resolve(child, target);
        if (FAILED(hr)) return hr;
        hr = target->QueueDefaultAction();
        target->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

    // Runs the default action queued by accDoDefaultAction (the window
    // procedure calls it with the element's event id).
    static void RunDefaultAction(HWND hwnd, long id) {
        const EventIds& w = WindowEventIds()[hwnd];
        // The id is looked up only when the posted message arrives. If the control went in the
        // meantime, its id went with it and nothing runs.
        auto it = w.keys.find(id);
        if (it == w.keys.end()) return;
        auto* control = const_cast<CQuorUIBase*>(it->second.control);
        if (!it->second.anchor) {
            // Returns straight afterwards: an action may close the window or remove the control,
            // so neither the map entry nor the control may be used again.
            control->DoDefaultAction();
            return;
        }
        // The position is asked for now, because rows may have been added or removed since the
        // action was queued; a negative answer means that the row has gone.
        const int part = control->AccessiblePartOf(it->second.anchor);
        if (part >= 0) control->DoPartDefaultAction(part);
    }

private:
    AccObject(HWND hwnd, CQuorUIBase* control, const CQuorUIBase* anchor)
        : hwnd_(hwnd), control_(control), anchor_(anchor) {}
    ~AccObject() {
        if (registered_) Objects().erase({control_, anchor_});
    }

    // The window object is the one that names the root, the control without a parent. A
    // disconnected object is not a window object, so callers check Alive first to tell the two
    // apart.
    bool IsWindowObject() const { return control_ && !control_->GetParent() && !anchor_; }
    CQuorUIBase* RootControl() const {
        CQuorUIBase* root = control_;
        while (root && root->GetParent()) root = root->GetParent();
        return root;
    }
    // Both can fail on their own: the control may be removed from a living window, and the OS
    // window may be destroyed while a client still holds the object.
    bool Alive() const { return control_ != nullptr && ::IsWindow(hwnd_); }
    // Worked out on every call and not stored, since the index shifts as rows come and go. It
    // needs a living control_, so callers check Alive before they use it.
    int Part() const { return anchor_ ? control_->AccessiblePartOf(anchor_) : -1; }

    // The object a VARIANT child names: this one, or a child by id.
    HRESULT Resolve(VARIANT child, AccObject*& out) {
        // On success `out` carries a reference that the caller must release; on failure it is null
        // and there is nothing to release.
        out = nullptr;
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (child.vt != VT_I4) return E_INVALIDARG;
        if (child.lVal == CHILDID_SELF) {
            AddRef();
            out = this;
            return S_OK;
        }
        IDispatch* dispatch = nullptr;
        const HRESULT hr = get_accChild(child, &dispatch);
        if (FAILED(hr) || !dispatch) return FAILED(hr) ? hr : E_INVALIDARG;
        // The cast back is valid because get_accChild hands out AccObject instances and nothing
        // else.
        out = static_cast<AccObject*>(static_cast<IAccessible*>(dispatch));
        return S_OK;
    }

    HRESULT DescribeSelf(AccessibleFacts& facts) const {
        if (!Alive()) return RPC_E_DISCONNECTED;
        const CQuorUIBase* focus = FocusOf(hwnd_);
        if (IsWindowObject()) {
            facts.role = RoleClient;
            // The name is the OS window's title, cut at 255 characters by the buffer.
            wchar_t title[256] = {};
            ::GetWindowTextW(hwnd_, title, static_cast<int>(std::size(title)));
            facts.name = title;
            facts.states = AccFocusable;
            if (!::IsWindowVisible(hwnd_)) facts.states |= AccInvisible;
            // The window counts as focused only when the root itself has the toolkit's focus;
            // otherwise the state belongs to the control that has it.
            if (focus == control_ && ::GetFocus() == hwnd_) facts.states |= AccFocused;
            return S_OK;
        }
        if (!anchor_) {
            facts = DescribeControl(*control_, focus);
            return S_OK;
        }
        const int part = Part();
        // The control is still there but the row is not, so only the part's object reports itself
        // disconnected.
        if (part < 0) return RPC_E_DISCONNECTED;
        facts = DescribePart(*control_, part, focus);
        return S_OK;
    }
    HRESULT Describe(VARIANT child, AccessibleFacts& facts) {
        AccObject* target = nullptr;
        HRESULT hr = Resolve(child, target);
        if (FAILED(hr)) return hr;
        hr = target->DescribeSelf(facts);
        target->Release();
        return hr;
    }
    // Serves the text properties through one path: `field` picks the member out of the facts, and
    // empty text becomes S_FALSE with a null string.
    template <class Field>
    HRESULT Text(VARIANT child, BSTR* out, Field field) {
        if (!out) return E_POINTER;
        *out = nullptr;
        AccessibleFacts facts;
        const HRESULT hr = Describe(child, facts);
        if (FAILED(hr)) return hr;
        const std::wstring text = field(facts);
        if (text.empty()) return S_FALSE;
        *out = Bstr(text);
        return S_OK;
    }

    // In client coordinates for all three kinds of element. An object that is disconnected, or
    // whose part has gone, gives an empty rectangle, which no point hits.
    UIRect ClientRect() const {
        if (!Alive()) return {};
        if (IsWindowObject()) {
            RECT c{};
            ::GetClientRect(hwnd_, &c);
            return RectOf(c);
        }
        if (!anchor_) return control_->GetRect();
        const int part = Part();
        return part < 0 ? UIRect{} : control_->AccessiblePartRect(part);
    }

    HRESULT Select(long flags) {
        if (!Alive()) return RPC_E_DISCONNECTED;
        if (anchor_) {
            const int part = Part();
            if (part < 0) return RPC_E_DISCONNECTED;
            if (flags & SELFLAG_TAKEFOCUS) {
                // The focus goes to the list, whose current row is the part.
                if (CUIWnd* w = CUIWnd::FromHandle(hwnd_); w && w->InputOrNull()) {
                    w->Input().SetFocusControl(control_, false);
                }
            }
            // The focus flag alone is finished here. Together with a selection flag, the focus
            // moves first and the control then receives the flags unchanged, the focus flag
            // included.
            if ((flags & ~SELFLAG_TAKEFOCUS) == 0) return S_OK;
            return control_->SelectAccessiblePart(part, static_cast<unsigned>(flags)) ? S_OK : E_INVALIDARG;
        }
        // A control itself can only take the focus. The comparison is exact, so the focus flag
        // combined with a selection flag is refused too.
        if (flags != SELFLAG_TAKEFOCUS || IsWindowObject()) return E_INVALIDARG;
        if (!control_->IsEnabled()) return E_FAIL;
        CUIWnd* w = CUIWnd::FromHandle(hwnd_);
        if (!w || !w->InputOrNull()) return E_FAIL;
        w->Input().SetFocusControl(control_, true);
        return S_OK;
    }

    HRESULT Navigate(long direction, VARIANT& end) {
        if (!Alive()) return RPC_E_DISCONNECTED;
        // The elements among which this one moves, and the parent's own.
        std::vector<Key> siblings;
        // Lists what lies directly under a parent in the same terms as get_accChild: the exposed
        // controls for the root, the parts for any other control.
        const auto childrenOf = [this](CQuorUIBase* parent) {
            std::vector<Key> keys;
            if (!parent->GetParent()) {
                for (CQuorUIBase* c : AccessibleChildren(*parent)) keys.push_back({c, nullptr});
            } else {
                for (int p = 0; p < parent->AccessiblePartCount(); ++p) {
                    keys.push_back({parent, parent->AccessiblePartAnchor(p)});
                }
            }
            return keys;
        };
        std::vector<Key> list;
        if (direction == NAVDIR_FIRSTCHILD || direction == NAVDIR_LASTCHILD) {
            if (anchor_) return S_FALSE;
            list = childrenOf(control_);
            if (list.empty()) return S_FALSE;
            const Key& k = direction == NAVDIR_FIRSTCHILD ? list.front() : list.back();
            end.vt = VT_DISPATCH;
            end.pdispVal = GetDispatch(hwnd_, const_cast<CQuorUIBase*>(k.control), k.anchor);
            return S_OK;
        }
        // Movement is by list order, with down and up as synonyms of next and previous; left and
        // right are not offered.
        if (direction != NAVDIR_NEXT && direction != NAVDIR_PREVIOUS && direction != NAVDIR_DOWN &&
            direction != NAVDIR_UP) {
            return E_NOTIMPL;
        }
        if (IsWindowObject()) return S_FALSE;
        // A part moves among the parts of its own control, a control among the exposed controls of
        // the window.
        list = anchor_ ? childrenOf(control_) : childrenOf(RootControl());
        const Key self{control_, anchor_};
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].control != self.control || list[i].anchor != self.anchor) continue;
            const bool forward = direction == NAVDIR_NEXT || direction == NAVDIR_DOWN;
            // Checked before the index is formed, because it is unsigned and i - 1 would wrap at
            // 0. With three rows, next from index 2 and previous from index 0 both stop with
            // S_FALSE.
            if (forward ? i + 1 >= list.size() : i == 0) return S_FALSE;
            const Key& k = list[forward ? i + 1 : i - 1];
            end.vt = VT_DISPATCH;
            end.pdispVal = GetDispatch(hwnd_, const_cast<CQuorUIBase*>(k.control), k.anchor);
            return S_OK;
        }
        // This element is not in the list at present, so it has no neighbours to move to.
        return S_FALSE;
    }

    HRESULT QueueDefaultAction() {
        AccessibleFacts facts;
        HRESULT hr = DescribeSelf(facts);
        if (FAILED(hr)) return hr;
        // Refused at once, while the client is still waiting for the result. What happens once the
        // action is queued is not reported back.
        if (facts.action.empty() || (facts.states & AccUnavailable)) return DISP_E_MEMBERNOTFOUND;
        // Run from the window's own loop, not inside the client's call.
        const long id = EventIdOf(hwnd_, {control_, anchor_});
        // The message carries the event id and not a pointer, so it stays harmless if the control
        // is destroyed before it arrives. Success means that the action was posted, not that it
        // has run.
        return ::PostMessageW(hwnd_, kMsgAccDefaultAction, static_cast<WPARAM>(id), 0) ? S_OK : E_FAIL;
    }

    long refs_ = 1;
    HWND hwnd_;
    // Not owned. Gone sets it to null, so each entry point checks Alive before it follows the
    // pointer.
    CQuorUIBase* control_;
    const CQuorUIBase* anchor_;
    // True while the map points at this object. A disconnected object must not erase by key, since
    // its control_ has been cleared by then.
    bool registered_ = true;
};

DWORD WinEventOf(AccEvent event) {
    switch (event) {
        case AccEvent::Focus:
            return EVENT_OBJECT_FOCUS;
        case AccEvent::NameChange:
            return EVENT_OBJECT_NAMECHANGE;
        case AccEvent::StateChange:
            return EVENT_OBJECT_STATECHANGE;
        case AccEvent::ValueChange:
            return EVENT_OBJECT_VALUECHANGE;
        case AccEvent::SelectionAdd:
            return EVENT_OBJECT_SELECTIONADD;
        case AccEvent::SelectionRemove:
            return EVENT_OBJECT_SELECTIONREMOVE;
        case AccEvent::Show:
            return EVENT_OBJECT_SHOW;
        case AccEvent::Hide:
            return EVENT_OBJECT_HIDE;
    }
    return 0;
}

void RaiseWinEvent(const CQuorUIBase& control, AccEvent event, int part) {
    HWND hwnd = Hwnd(control.GetHost());
    // Controls whose host is not a skinned window raise no events, because no accessible object
    // would answer for them.
    if (!CUIWnd::FromHandle(hwnd)) return;
    const DWORD winEvent = WinEventOf(event);
    // Leaves early when nobody listens for this event, which saves assigning ids and filling the
    // maps for nothing.
    if (!::IsWinEventHookInstalled(winEvent)) return;
    long child = CHILDID_SELF;
    // The root is the window object and is named by CHILDID_SELF. Other elements get their
    // negative event id, which a client passes to get_accChild on the window's object.
    if (control.GetParent()) {
        const CQuorUIBase* anchor = part >= 0 ? control.AccessiblePartAnchor(part) : nullptr;
        // A part that has no anchor cannot be found again later, so it raises no event.
        if (part >= 0 && !anchor) return;
        child = EventIdOf(hwnd, {&control, anchor});
    }
    ::NotifyWinEvent(winEvent, hwnd, OBJID_CLIENT, child);
}

}  // namespace

void AccessibleControlGone(const CQuorUIBase* control) {
    // Most controls that go were never asked about; the lookup by address settles those without
    // further work.
    if (Mentions().count(control) != 0) AccObject::Gone(control);
}

void AccessibleWindowGone(WindowHandle hwnd) {
    // Drops the window's ids, so an OS window that later gets the same handle value starts again
    // at -1. Objects still held by clients are not touched here.
    WindowEventIds().erase(Hwnd(hwnd));
}

void InstallAccessibleEvents() {
    SetAccEventSink(&RaiseWinEvent);
}

std::intptr_t CUIWnd::Handlers::AccessibleObject(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // Only the low 32 bits are compared: OBJID_CLIENT is a negative number, and the wider lParam
    // may hold it with or without sign extension.
    if (static_cast<DWORD>(lp) != static_cast<DWORD>(OBJID_CLIENT) || !w.Root()) {
        return w.CallPrevious(message, wp, lp);
    }
    // The object is handed over through COM: the UI thread joins a
    // single-threaded apartment on the first request (a second call only
    // counts up, which is harmless for a thread that lives as long as the
    // process).
    static thread_local const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    (void)com;
    AccObject* object = AccObject::Get(Hwnd(w.Handle()), w.Root(), nullptr);
    const LRESULT result = ::LresultFromObject(kIidAccessible, wp, static_cast<IAccessible*>(object));
    // LresultFromObject keeps what it needs of the object, so the reference from Get is given back
    // here whether or not the call succeeded.
    object->Release();
    return result;
}

std::intptr_t CUIWnd::Handlers::ColoursChanged(CUIWnd& w, unsigned message, WPARAM wp, LPARAM lp) {
    // Other changed settings need no new colours and just pass through.
    if (message == WM_SYSCOLORCHANGE || wp == SPI_SETHIGHCONTRAST) {
        RefreshHighContrast();
        // The window's and the frame's backgrounds are prepared at sizing.
        RECT client{};
        ::GetClientRect(Hwnd(w.Handle()), &client);
        // The size has not changed; the call is made for the backgrounds that sizing prepares, and
        // it must come before the redraw that uses them.
        w.OnSize(SIZE_RESTORED, client.right, client.bottom);
        ::RedrawWindow(Hwnd(w.Handle()), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_NOERASE);
    }
    return w.CallPrevious(message, wp, lp);
}

std::intptr_t CUIWnd::Handlers::AccDefaultAction(CUIWnd& w, unsigned, WPARAM wp, LPARAM) {
    // The id was widened to WPARAM when posted; narrowing it back to a 32-bit long restores the
    // negative value, so -1 arrives as -1.
    AccObject::RunDefaultAction(Hwnd(w.Handle()), static_cast<long>(wp));
    return 0;
}

}  // namespace QuorUI
