/*
 * Connects skin tag names to control classes in two matching passes. The first probes for each
 * control header with __has_include and, where one is found, includes it and defines a macro. The
 * second, RegisterStandardControls, tests the same macros, so a control without a header leaves
 * behind neither a type reference nor a tag. Most controls go through Tag, which hands the factory
 * a creator; the scrollbar, the menu and the drop window are registered by calls of their own. No
 * state is kept here, as everything goes into the factory passed in.
 */
#include "ui/controls/Controls.h"

#include <memory>

#include "ui/core/ControlFactory.h"
#include "ui/core/QuorScrollbar.h"

// A control family registers here once its header exists, so the families can
// arrive one at a time.
#if __has_include("ui/controls/QuorButton.h")
#include "ui/controls/QuorButton.h"
// The answer of the probe is kept in a macro because it is needed again in
// RegisterStandardControls. A new control needs both this block and a matching #ifdef there; with
// only one of the two the code still compiles, but the tag is never registered.
#define FENDREL_HAS_BUTTON 1
#endif
#if __has_include("ui/controls/QuorStatic.h")
#include "ui/controls/QuorStatic.h"
#define FENDREL_HAS_STATIC 1
#endif
#if __has_include("ui/controls/QuorPanel.h")
#include "ui/controls/QuorPanel.h"
#define FENDREL_HAS_PANEL 1
#endif
#if __has_include("ui/controls/QuorAnchor.h")
#include "ui/controls/QuorAnchor.h"
#define FENDREL_HAS_ANCHOR 1
#endif
#if __has_include("ui/controls/QuorGroupBox.h")
#include "ui/controls/QuorGroupBox.h"
#define FENDREL_HAS_GROUPBOX 1
#endif
#if __has_include("ui/controls/QuorCanvas.h")
#include "ui/controls/QuorCanvas.h"
#define FENDREL_HAS_CANVAS 1
#endif
#if __has_include("ui/controls/QuorWinCtrl.h")
#include "ui/controls/QuorWinCtrl.h"
#define FENDREL_HAS_WINCTRL 1
#endif
#if __has_include("ui/controls/QuorToolbar.h")
#include "ui/controls/QuorToolbar.h"
#define FENDREL_HAS_TOOLBAR 1
#endif
#if __has_include("ui/controls/QuorListView.h")
#include "ui/controls/QuorListView.h"
#define FENDREL_HAS_LISTVIEW 1
#endif
#if __has_include("ui/controls/QuorHeadCtrl.h")
#include "ui/controls/QuorHeadCtrl.h"
#define FENDREL_HAS_HEADCTRL 1
#endif
#if __has_include("ui/controls/QuorEdit.h")
#include "ui/controls/QuorEdit.h"
#define FENDREL_HAS_EDIT 1
#endif
#if __has_include("ui/controls/QuorGif.h")
#include "ui/controls/QuorGif.h"
#define FENDREL_HAS_GIF 1
#endif
#if __has_include("ui/controls/QuorComboBox.h")
#include "ui/controls/QuorComboBox.h"
#define FENDREL_HAS_COMBOBOX 1
#endif
#if __has_include("ui/controls/QuorProgress.h")
#include "ui/controls/QuorProgress.h"
#define FENDREL_HAS_PROGRESS 1
#endif
#if __has_include("ui/controls/QuorSlider.h")
#include "ui/controls/QuorSlider.h"
#define FENDREL_HAS_SLIDER 1
#endif
#if __has_include("ui/controls/QuorDropWindow.h")
#include "ui/controls/QuorDropWindow.h"
#define FENDREL_HAS_DROPWINDOW 1
#endif
#if __has_include("ui/controls/QuorListCtrl.h")
#include "ui/controls/QuorListCtrl.h"
#define FENDREL_HAS_LISTCTRL 1
#endif
#if __has_include("ui/controls/QuorTreeCtrl.h")
#include "ui/controls/QuorTreeCtrl.h"
#define FENDREL_HAS_TREECTRL 1
#endif
#if __has_include("ui/controls/QuorMenu.h")
#include "ui/controls/QuorMenu.h"
#define FENDREL_HAS_MENU 1
#endif
#if __has_include("ui/controls/QuorTreeCtrlEx.h")
#include "ui/controls/QuorTreeCtrlEx.h"
// The probes run in the preprocessor, so a header added later takes effect only once this source
// is compiled again.
#define FENDREL_HAS_TREECTRLEX 1
#endif

namespace QuorUI {

namespace {

// Control needs a public default constructor, since the creator passes no arguments.
template <class Control>
void Tag(CControlFactory& factory, const wchar_t* tag) {
    // The lambda captures nothing, so it can outlive this call. Each run makes a new object and
    // gives its ownership to the caller.
    factory.RegisterTag(tag, [] { return std::make_unique<Control>(); });
}

}  // namespace

void RegisterStandardControls(CControlFactory& factory) {
    // This builder needs the skin manager and the element, which the parameterless creators made
    // by Tag could not receive. It stands outside the guards because its header is included
    // unconditionally.
    factory.SetScrollbarBuilder(
        [](CSkinManager& manager, const CXMLAttribute& element) { return CQuorScrollbar::FromTemplate(manager, element); });
#ifdef FENDREL_HAS_MENU
    RegisterMenuSkinBuilder(factory);
#endif
#ifdef FENDREL_HAS_BUTTON
    Tag<CQuorButton>(factory, L"quorbutton");
#endif
#ifdef FENDREL_HAS_STATIC
    Tag<CQuorStatic>(factory, L"quorstatic");
#endif
#ifdef FENDREL_HAS_PANEL
    Tag<CQuorPanel>(factory, L"quorpanel");
#endif
#ifdef FENDREL_HAS_ANCHOR
    Tag<CQuorAnchor>(factory, L"quoranchor");
#endif
#ifdef FENDREL_HAS_GROUPBOX
    Tag<CQuorGroupBox>(factory, L"quorgroupbox");
#endif
#ifdef FENDREL_HAS_CANVAS
    Tag<CQuorCanvas>(factory, L"quorcanvas");
#endif
#ifdef FENDREL_HAS_WINCTRL
    Tag<CQuorWinCtrl>(factory, L"quorwinctrl");
#endif
#ifdef FENDREL_HAS_TOOLBAR
    Tag<CQuorToolbar>(factory, L"quortoolbar");
#endif
#ifdef FENDREL_HAS_LISTVIEW
    Tag<CQuorListView>(factory, L"quorlistview");
#endif
#ifdef FENDREL_HAS_HEADCTRL
    Tag<CQuorHeadCtrl>(factory, L"quorheadctrl");
#endif
#ifdef FENDREL_HAS_EDIT
    Tag<CQuorEdit>(factory, L"quoredit");
#endif
#ifdef FENDREL_HAS_GIF
    Tag<CQuorGif>(factory, L"quorgif");
#endif
#ifdef FENDREL_HAS_COMBOBOX
    // The one tag here that does not follow its class name: this call registers quorselect, not
    // quorcombobox.
    Tag<CQuorComboBox>(factory, L"quorselect");
#endif
#ifdef FENDREL_HAS_PROGRESS
    Tag<CQuorProgress>(factory, L"quorprogress");
#endif
#ifdef FENDREL_HAS_SLIDER
    Tag<CQuorSlider>(factory, L"quorslider");
#endif
#ifdef FENDREL_HAS_DROPWINDOW
    RegisterDropWindow(factory);
#endif
#ifdef FENDREL_HAS_LISTCTRL
    Tag<CQuorListCtrl>(factory, L"quorlistctrl");
#endif
#ifdef FENDREL_HAS_TREECTRL
    Tag<CQuorTreeCtrl>(factory, L"quortreectrl");
#endif
#ifdef FENDREL_HAS_TREECTRLEX
    // A tag apart from quortreectrl, so a skin picks between the two tree classes by name.
    Tag<CQuorTreeCtrlEx>(factory, L"quortreectrlex");
#endif
}

}  // namespace QuorUI
