/*
 * Paints a sheet of sample cells that shows how the toolkit draws images, text, rounded rectangles
 * and lines. The sheet is an XML text held in the code; PaintSheet parses it and walks its
 * elements in order, drawing titles directly and handing cells to PaintCell. PaintCell turns a
 * cell's children into draw attributes, paints them on a surface of the cell's own and copies the
 * result to the sheet. GalleryResources answers the painter's requests for images, fonts and
 * colours by name, so a name used in the XML has to exist in its tables. It owns what it hands out
 * and must outlive the painting.
 */
#include "GallerySheet.h"

#include <tinyxml2.h>

#include <cwchar>
#include <vector>

#include "GalleryImages.h"
#include "ui/core/AttributePainter.h"
#include "ui/core/DrawAttribute.h"
#include "ui/core/DrawLayout.h"
#include "ui/skin/Utf.h"

namespace QuorUI::gallery {

namespace {

// Each cell is a stand-in control: its rectangle, background, text, alpha,
// state and the draw attributes it would carry in a skin.
const wchar_t kSheet[] =
    LR"xml(<sheet>
<title text="图片 image：九宫格与绘制模式" left="16" top="10"/>
<cell caption="stretchall 7,7,7,7" left="16" top="40" width="112" height="40" text="确定">
  <image state="all" picfile="btn" rectmargin="7,7,7,7"/>
  <text state="all" font="yahei.12" textcolor="white" horzalign="center"/>
</cell>
<cell caption="onlyborder" left="144" top="40" width="112" height="40">
  <image state="all" picfile="btn" rectmargin="7,7,7,7" onlyborder="true"/>
</cell>
<cell caption="tiles" left="272" top="40" width="112" height="40">
  <image state="all" picfile="checker" paintmode="tiles"/>
</cell>
<cell caption="Tiles（拉伸）" left="400" top="40" width="112" height="40">
  <image state="all" picfile="checker" paintmode="Tiles"/>
</cell>
<cell caption="normal 1:1" left="528" top="40" width="112" height="40">
  <image state="all" picfile="disc" paintmode="normal"/>
</cell>
<cell caption="stretchall" left="656" top="40" width="112" height="40">
  <image state="all" picfile="disc"/>
</cell>
<cell caption="transparent 透明色" left="16" top="118" width="112" height="40" bkcolor="RGB(247,248,250)">
  <image state="all" picfile="keyed" paintmode="normal" transparent="true" left="8" top="8"/>
  <image state="all" picfile="keyed" paintmode="normal" left="60" top="8"/>
</cell>
<cell caption="控件 alpha 50" left="144" top="118" width="112" height="40" alpha="50" bkcolor="RGB(255,255,255)">
  <image state="all" picfile="disc" paintmode="normal" left="40" top="4"/>
</cell>
<cell caption="rectpos 左半" left="272" top="118" width="112" height="40">
  <image state="all" picfile="disc" rectpos="0,0,16,32" paintmode="normal" left="48" top="4"/>
</cell>
<cell caption="moving 跟随光标" left="400" top="118" width="112" height="40" state="moving" cursorx="30" bkcolor="RGB(228,231,236)">
  <image state="moving" picfile="thumb" alpha="0"/>
</cell>
<cell caption="按状态 hot" left="528" top="118" width="112" height="40" state="hot" text="悬停">
  <image state="normal" picfile="btn" rectmargin="7,7,7,7"/>
  <roundrect state="hot" bkcolor="RGB(242,247,253)" bordercolor="accent" roundwidth="8" roundheight="8"/>
  <text state="all" font="yahei.12" textcolor="accent" horzalign="center"/>
</cell>
<cell caption="rectmargin + text 左" left="656" top="118" width="112" height="40" text="  下一步">
  <image state="all" picfile="btn" rectmargin="7,7,7,7"/>
  <text state="all" font="tab_focus" textcolor="white" horzalign="left" left="12"/>
</cell>

<title text="文字 text：对齐、省略、换行、行距、发光、标记" left="16" top="192"/>
<cell caption="horzalign left" left="16" top="222" width="240" height="28" text="设备诊断 Diagnose">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" left="6"/>
</cell>
<cell caption="horzalign center" left="272" top="222" width="240" height="28" text="设备诊断 Diagnose">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" horzalign="center"/>
</cell>
<cell caption="horzalign right" left="528" top="222" width="240" height="28" text="设备诊断 Diagnose">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" horzalign="right" width="234"/>
</cell>
<cell caption="ellipsis" left="16" top="278" width="240" height="28" text="有多个网卡时，若无法发现设备，请尝试切换网卡">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" ellipsis="true" left="6" width="228"/>
</cell>
<cell caption="vertalign top / bottom" left="272" top="278" width="240" height="40" text="IP地址：">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" vertalign="top" left="6" top="2"/>
  <text state="all" font="songti.12" textcolor="secondary" vertalign="bottom" horzalign="right" ownertext="true" text="子网掩码：" width="234" height="38"/>
</cell>
<cell caption="light 发光（无主题时为普通文字）" left="528" top="278" width="240" height="28" text="Fendrel 局域网发现" bkcolor="accent">
  <text state="all" font="songti.14" textcolor="white" light="true" glowsize="6" horzalign="center"/>
</cell>
<cell caption="singleline=false 自动换行" left="16" top="346" width="240" height="56" text="设备将恢复为出厂设置，不影响已购买的服务。Reset keeps purchased services.">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" singleline="false" left="6" top="4" width="228"/>
</cell>
<cell caption="rowspace 6" left="272" top="346" width="240" height="56" text="请输入MAC地址（格式为00:11:22:33:44:55）">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text" singleline="false" rowspace="6" left="6" top="4" width="228"/>
</cell>
<cell caption="richtext 标记 font / blank / normal" left="528" top="346" width="240" height="28" text="&lt;normal&gt;状态：&lt;/normal&gt;&lt;font name=&quot;hl&quot;&gt;在线&lt;/font&gt;&lt;blank/&gt;&lt;normal&gt;(192.168.1.10)&lt;/normal&gt;">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="text"/>
  <text name="hl" font="tab_focus" textcolor="accent"/>
</cell>
<cell caption="字体 微软雅黑 / 宋体 / tab_focus" left="16" top="430" width="368" height="28" text="">
  <text state="all" font="yahei.12" textcolor="text" ownertext="true" text="微软雅黑 设备" left="6"/>
  <text state="all" font="songti.12" textcolor="text" ownertext="true" text="宋体 设备" left="130"/>
  <text state="all" font="tab_focus" textcolor="text" ownertext="true" text="粗体 设备" left="240"/>
</cell>
<cell caption="richtext=false 原样显示" left="400" top="430" width="368" height="28" text="&lt;normal&gt;a &amp; b&lt;/normal&gt;">
  <roundrect state="all" bordercolor="line" transparent="true"/>
  <text state="all" font="songti.12" textcolor="error" richtext="false" left="6"/>
</cell>

<title text="圆角矩形 roundrect 与线 line" left="16" top="484"/>
<cell caption="填充 圆角 4" left="16" top="514" width="112" height="32">
  <roundrect state="all" bkcolor="accent" bordercolor="accent" roundwidth="8" roundheight="8"/>
</cell>
<cell caption="仅边框 transparent" left="144" top="514" width="112" height="32">
  <roundrect state="all" bordercolor="line" transparent="true" roundwidth="8" roundheight="8"/>
</cell>
<cell caption="alpha 0 / 50 / 100" left="272" top="514" width="240" height="32">
  <image state="all" picfile="checker" paintmode="tiles"/>
  <roundrect state="all" bkcolor="accent" bordercolor="accent" roundwidth="6" roundheight="6" width="72" alpha="0"/>
  <roundrect state="all" bkcolor="accent" bordercolor="accent" roundwidth="6" roundheight="6" left="84" width="72" alpha="50"/>
  <roundrect state="all" bkcolor="accent" bordercolor="accent" roundwidth="6" roundheight="6" left="168" width="72" alpha="100"/>
</cell>
<cell caption="linetype 0-4, linewidth 3" left="528" top="514" width="240" height="32">
  <line state="all" x1="0" y1="3" x2="240" y2="3" color="text"/>
  <line state="all" x1="0" y1="9" x2="240" y2="9" color="text" linetype="1"/>
  <line state="all" x1="0" y1="15" x2="240" y2="15" color="text" linetype="2"/>
  <line state="all" x1="0" y1="21" x2="240" y2="21" color="text" linetype="3"/>
  <line state="all" x1="0" y1="28" x2="240" y2="28" color="accent" linewidth="3"/>
</cell>
<cell caption="系统颜色 #COLOR_WINDOW / #COLOR_HIGHLIGHT / #COLOR_BTNFACE" left="16" top="574" width="368" height="28">
  <roundrect state="all" bkcolor="#COLOR_WINDOW" bordercolor="line" width="120"/>
  <roundrect state="all" bkcolor="#COLOR_HIGHLIGHT" bordercolor="line" left="124" width="120"/>
  <roundrect state="all" bkcolor="#COLOR_BTNFACE" bordercolor="line" left="248" width="120"/>
</cell>
</sheet>)xml";

// A missing attribute and an empty one both give an empty string, which PaintCell relies on to
// choose its defaults for state and bkcolor. tinyxml2 holds UTF-8, hence the conversion.
std::wstring Attr(const tinyxml2::XMLElement& e, const char* name) {
    const char* v = e.Attribute(name);
    return v != nullptr ? Utf8ToWide(v) : std::wstring();
}

// Draws one cell in three steps: parse its children, paint those that match its state on a
// separate surface, then copy that surface to the sheet and write the caption below it. The
// children use coordinates relative to the cell, so a cell can be moved by changing only its own
// left and top.
void PaintCell(UISurface& target, GalleryResources& resources, const tinyxml2::XMLElement& cell) {
    // IntAttribute gives 0 for a missing attribute, so a cell without a width or height would have
    // an empty rectangle.
    const UIRect rect = UIRect::FromSize(cell.IntAttribute("left"), cell.IntAttribute("top"),
                                         cell.IntAttribute("width"), cell.IntAttribute("height"));
    // Kept in document order, which is also the painting order: a later child is drawn over an
    // earlier one. All are parsed before the first is drawn, because a text may refer to one that
    // follows it, as the richtext cell does with `hl`.
    std::vector<std::unique_ptr<DrawAttribute>> attributes;
    for (auto* child = cell.FirstChildElement(); child != nullptr; child = child->NextSiblingElement()) {
        // A child for which the parser returns null is skipped, and the rest of the cell is still
        // drawn.
        if (auto a = ParseDrawAttribute(*child)) attributes.push_back(std::move(a));
    }
    const std::wstring stateText = Attr(cell, "state");
    // A cell that names no state is painted as a normal, unchecked control. The hot cell names its
    // state, so that its children for `normal` and `hot` are told apart.
    const std::uint32_t state = stateText.empty() ? StateNormal | StateUnchecked : ParseStateMask(stateText);
    const std::wstring bk = Attr(cell, "bkcolor");

    // The control's own surface, as the control base composites it.
    UISurface surface;
    // Without a surface this cell and its caption are left out; PaintSheet goes on with the next
    // one.
    if (!surface.Create(rect.Width(), rect.Height())) return;
    // The whole surface gets a known colour first, since transparent and partly transparent
    // attributes let what lies beneath show through. Cells without bkcolor start white, like the
    // sheet around them.
    surface.Fill({0, 0, rect.Width(), rect.Height()}, bk.empty() ? MakeColor(255, 255, 255) : resources.ParseColor(bk));
    // The values are set by position, so their order must follow the declaration of PaintContext.
    // A cell without alpha or cursorx passes 0 for it; the `moving` cell passes a cursor at 30,0.
    PaintContext ctx{surface,
                     resources,
                     {rect.Width(), rect.Height()},
                     cell.IntAttribute("alpha"),
                     {cell.IntAttribute("cursorx"), 0},
                     nullptr};
    // Resolves the names in rich text markup: `<font name="hl">` finds the text attribute `hl`,
    // with its tab_focus font and accent colour. The state is not looked at, and an unknown name
    // gives null. The cast is valid because the kind is checked first. The lambda refers to
    // `attributes`, so `ctx` must not be used after this function returns.
    ctx.findTextAttribute = [&](const std::wstring& name) -> const TextAttribute* {
        for (const auto& a : attributes) {
            if (a->kind == DrawKind::Text && a->name == name) return static_cast<const TextAttribute*>(a.get());
        }
        return nullptr;
    };
    const std::wstring text = Attr(cell, "text");
    // Each matching attribute is given the cell's text, whatever its kind.
    for (const auto& a : attributes) {
        if (AttributeMatchesState(*a, state)) DrawAttributeOfKind(ctx, *a, text);
    }
    // Copied once everything is painted, so the sheet receives the finished cell.
    target.Copy(rect, surface, {0, 0});

    // The caption goes on the sheet itself, below the cell. For a cell with top 40 and height 40
    // the bottom is 80, so the caption takes 83 to 100 and stays clear of the next row at 118. It
    // may run 40 pixels past the cell's right edge.
    TextFormat caption;
    caption.vert = VAlign::Top;
    target.Text({rect.left, rect.bottom + 3, rect.right + 40, rect.bottom + 20}, Attr(cell, "caption"), caption,
                resources.FindFont(L"songti.12"), resources.ParseColor(L"secondary"));
}

}  // namespace

// Fills the three tables that the lookups below search. A new image, font or colour name in the
// sheet needs its entry here first.
GalleryResources::GalleryResources() {
    // The last column is the colour key: 0 for images without one, magenta for `keyed`, which the
    // sheet draws once with transparent="true" and once without. sizeof gives the length of the
    // data only while the PNG constants are arrays; on a pointer it would give the pointer's size.
    const struct {
        const wchar_t* id;
        const unsigned char* png;
        size_t size;
        UIColor key;
    } images[] = {
        {L"btn", kButtonPng, sizeof(kButtonPng), 0}, {L"checker", kCheckerPng, sizeof(kCheckerPng), 0},
        {L"disc", kDiscPng, sizeof(kDiscPng), 0},    {L"keyed", kKeyedPng, sizeof(kKeyedPng), MakeColor(255, 0, 255)},
        {L"thumb", kThumbPng, sizeof(kThumbPng), 0},
    };
    for (const auto& i : images) {
        // The file name is only made up from the id, as in `btn.png`; the picture comes from the
        // bytes in memory.
        auto image = std::make_unique<CImage_UI>(i.id, std::wstring(i.id) + L".png", false, i.key);
        image->LoadFromMemory(i.png, i.size);
        images_[i.id] = std::move(image);
    }
    // These ids are what the sheet's font attributes name, except `title`, which PaintSheet uses
    // for the headings.
    fonts_[L"songti.12"] = std::make_unique<NativeFont>(FontDesc{L"宋体", 12});
    fonts_[L"songti.14"] = std::make_unique<NativeFont>(FontDesc{L"宋体", 14});
    fonts_[L"yahei.12"] = std::make_unique<NativeFont>(FontDesc{L"微软雅黑", 12});
    fonts_[L"tab_focus"] = std::make_unique<NativeFont>(FontDesc{L"微软雅黑", 12, true});
    fonts_[L"title"] = std::make_unique<NativeFont>(FontDesc{L"微软雅黑", 14, true});
    colors_ = {{L"accent", MakeColor(38, 133, 227)},     {L"text", MakeColor(51, 51, 51)},
               {L"secondary", MakeColor(120, 120, 120)}, {L"line", MakeColor(228, 231, 236)},
               {L"error", MakeColor(192, 12, 0)},        {L"white", MakeColor(255, 255, 255)}};
}

// Returns a borrowed pointer that is valid as long as this object, or null for an unknown id. The
// map is searched with the view itself, so its comparison has to accept views as well as strings.
CImage_UI* GalleryResources::FindImage(std::wstring_view id) {
    auto it = images_.find(id);
    return it != images_.end() ? it->second.get() : nullptr;
}

// The handle still belongs to the NativeFont in the table, so the caller must not delete it. An
// unknown id gives null.
FontHandle GalleryResources::FindFont(std::wstring_view id) {
    auto it = fonts_.find(id);
    return it != fonts_.end() ? it->second->Get() : nullptr;
}

// Tries the notations in turn: RGB(r,g,b), then # with a system colour name, then the names in the
// table. Empty text and an unknown # name give 0, but an unknown plain name gives 0xFFFFFFFF, so
// the two kinds of miss differ.
UIColor GalleryResources::ParseColor(std::wstring_view text) {
    if (text.empty()) return 0;
    int r = 0, g = 0, b = 0;
    // swscanf needs a terminated string, which a view does not promise, hence the copy. Only a
    // count of 3 is accepted; `accent` matches nothing and goes on to the lookups below.
    if (std::swscanf(std::wstring(text).c_str(), L"RGB(%d,%d,%d)", &r, &g, &b) == 3) return MakeColor(r, g, b);
    if (text[0] == L'#') {
        static const struct {
            const wchar_t* name;
            int index;
        } kSystem[] = {{L"COLOR_WINDOW", 5}, {L"COLOR_HIGHLIGHT", 13}, {L"COLOR_BTNFACE", 15}};
        // The # is cut off before comparing: `#COLOR_HIGHLIGHT` matches the second entry and asks
        // for system colour 13. The result follows the colours set on the machine, so these
        // swatches can differ between two saved sheets.
        for (const auto& s : kSystem) {
            if (text.substr(1) == s.name) return SystemColor(s.index);
        }
        return 0;
    }
    auto it = colors_.find(text);
    return it != colors_.end() ? it->second : 0xFFFFFFFF;
}

// The target must be at least kSheetWidth by kSheetHeight, the size the gallery's main creates,
// for the whole sheet to be seen.
void PaintSheet(UISurface& target, GalleryResources& resources) {
    target.Fill({0, 0, kSheetWidth, kSheetHeight}, MakeColor(255, 255, 255));
    tinyxml2::XMLDocument doc;
    // tinyxml2 reads UTF-8, while the sheet is a wide literal. The length given to Parse is that
    // of the converted text in bytes, not the number of wide characters.
    const std::string xml = WideToUtf8(kSheet);
    if (doc.Parse(xml.c_str(), xml.size()) != tinyxml2::XML_SUCCESS) {
        TextFormat f;
        // A mistake in the XML shows up in the picture itself, in place of the cells. The message
        // uses no named font or colour.
        target.Text({16, 16, kSheetWidth, 40}, L"sheet XML does not parse", f, nullptr, MakeColor(192, 12, 0));
        return;
    }
    // A successful parse guarantees a root element, so it is used without a check. Elements are
    // painted in document order, and tags other than cell and title are passed over.
    for (auto* e = doc.RootElement()->FirstChildElement(); e != nullptr; e = e->NextSiblingElement()) {
        // As a view, the tag is compared by its characters; two plain char pointers would be
        // compared by address. The text belongs to `doc`, which outlives the loop.
        const std::string_view tag = e->Name();
        if (tag == "cell") {
            PaintCell(target, resources, *e);
        } else if (tag == "title") {
            TextFormat f;
            f.vert = VAlign::Top;
            // The box is 24 pixels high, so the first heading, at 10, ends at 34, above the cells
            // that begin at 40.
            target.Text(UIRect::FromSize(e->IntAttribute("left"), e->IntAttribute("top"), kSheetWidth, 24),
                        Attr(*e, "text"), f, resources.FindFont(L"title"), MakeColor(51, 51, 51));
        }
    }
}

}  // namespace QuorUI::gallery
