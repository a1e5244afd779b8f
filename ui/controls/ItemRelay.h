// The item relay of a container of item controls (CQuorListCtrl,
// CQuorTreeCtrl, CQuorTreeCtrlEx): the signals the container raises for its
// items, and the wiring that brings every item control's mouse to the
// container. A container derives from it, wires each item it takes, and
// handles the mouse in one place:
//
//   class CQuorListCtrl : public CQuorPanel, public ItemRelay<CQuorListCtrl, ListItemSignal> {
//       friend ItemRelay;
//       void OnItemMouse(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point);
//   };
//   WireItemControl(item, true);  // when an item is added
//
// The wheel over an item scrolls the container (its OnMouseWheel).
#pragma once

#include "ui/core/Signals.h"
#include "ui/core/UIBase.h"

namespace QuorUI {

// What the mouse did on an item control (or a control inside one).
enum class ItemMouse { LButtonDown, LButtonUp, RButtonDown, RButtonUp, LButtonDblClk, Move, Leave };

template <class Container, class ItemSignal>
class ItemRelay {
public:
    ItemSignal ItemMouseEnter;
    ItemSignal ItemMouseLeave;
    ItemSignal ItemLButtonDown;
    ItemSignal ItemLButtonUp;
    ItemSignal ItemRButtonDown;
    ItemSignal ItemRButtonUp;
    ItemSignal ItemLButtonDblClk;

protected:
    ItemRelay() = default;
    ~ItemRelay() = default;

    // Connects the mouse signals of `control` and of every control inside it
    // to the container's OnItemMouse, and (with `wheel`) its wheel to the
    // container's scrolling.
    void WireItemControl(CQuorUIBase* control, bool wheel) {
        Container* container = static_cast<Container*>(this);
        control->sigLButtonDown.Connect(container, &ItemRelay::RelayLButtonDown);
        control->sigLButtonUp.Connect(container, &ItemRelay::RelayLButtonUp);
        control->sigRButtonDown.Connect(container, &ItemRelay::RelayRButtonDown);
        control->sigRButtonUp.Connect(container, &ItemRelay::RelayRButtonUp);
        control->sigLButtonDblClk.Connect(container, &ItemRelay::RelayLButtonDblClk);
        control->sigMouseMove.Connect(container, &ItemRelay::RelayMove);
        control->sigMouseLeave.Connect(container, &ItemRelay::RelayLeave);
        if (wheel) control->sigMouseWheel.Connect(container, &ItemRelay::RelayWheel);
        for (const auto& child : control->Children()) WireItemControl(child.get(), false);
    }

private:
    void Relay(ItemMouse event, CQuorUIBase* control, unsigned keys, UIPoint point) {
        static_cast<Container*>(this)->OnItemMouse(event, control, keys, point);
    }
    void RelayLButtonDown(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::LButtonDown, c, keys, p); }
    void RelayLButtonUp(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::LButtonUp, c, keys, p); }
    void RelayRButtonDown(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::RButtonDown, c, keys, p); }
    void RelayRButtonUp(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::RButtonUp, c, keys, p); }
    void RelayLButtonDblClk(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::LButtonDblClk, c, keys, p); }
    void RelayMove(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::Move, c, keys, p); }
    void RelayLeave(CQuorUIBase* c, unsigned keys, UIPoint p) { Relay(ItemMouse::Leave, c, keys, p); }
    void RelayWheel(CQuorUIBase*, unsigned keys, short delta, UIPoint p) {
        static_cast<Container*>(this)->OnMouseWheel(keys, delta, p);
    }
};

}  // namespace QuorUI
