/*
 * Turns link mark-up into coloured labels and finds where they lie by counting glyph quads. In
 * link mode a mesh pass lays out the display text, then BuildHrefInfos derives each label's vertex
 * range from the characters before it, and BuildBoxes turns the ranges into the rectangles that
 * OnPointerClick tests. The order matters, as each step reads what the one before left. Outside
 * link mode the pass replaces the text by its plain form and keeps no ranges. The text-mesh
 * selector leaves the search to its text component and picks the camera for it.
 */
#include "ui/widgets/hyperlink_text.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

#include "engine/core/error.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/text/text_generator.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_camera.h"
#include "ui/widgets/root_views.h"

namespace {

/// What the regular expression class \s matches: separators and the control spaces.
bool IsSpace(char32_t c) {
    if (c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85) return true;
    const auto type = u_charType(UChar32(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

std::u32string WithoutSpaces(const std::u32string &text) {
    std::u32string out;
    for (char32_t c : text)
        if (!IsSpace(c)) out += c;
    return out;
}

/// Removes every "<" up to the nearest ">" on its line.
std::u32string WithoutTags(const std::u32string &text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'<') {
            // An unclosed "<" is an ordinary character: "3<5" stays whole.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != U'>' && text[end] != U'\n') ++end;
            if (end < text.size() && text[end] == U'>') {
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Characters above U+FFFF count twice, for the surrogate pair they take in UTF-16.
int Utf16Units(const std::u32string &text) {
    int n = 0;
    for (char32_t c : text) n += c > 0xFFFF ? 2 : 1;
    return n;
}

}  // namespace

// ---- UGUIHyperlinkText ----

std::vector<UGUIHyperlinkText::Link> UGUIHyperlinkText::FindLinks(const std::string &text,
                                                                  std::string &tail) {
    // Built once; the dot also matches line breaks.
    static const std::unique_ptr<icu::RegexPattern> s_HrefRegex = [] {
        UErrorCode status = U_ZERO_ERROR;
        UParseError parse{};
        std::unique_ptr<icu::RegexPattern> made(icu::RegexPattern::compile(
            icu::UnicodeString::fromUTF8(kHrefPattern), UREGEX_DOTALL, parse, status));
        // A throw here leaves the static uninitialised, so the next call compiles the pattern
        // again.
        if (U_FAILURE(status)) throw eng::Error(std::string("link pattern: ") + u_errorName(status));
        return made;
    }();
    auto utf8 = [](const icu::UnicodeString &u) {
        std::string out;
        u.toUTF8String(out);
        return out;
    };
    // The matcher refers to this string without copying it, so it must outlive the loop; match
    // positions are UTF-16 offsets into it.
    const icu::UnicodeString all = icu::UnicodeString::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(s_HrefRegex->matcher(all, status));
    std::vector<Link> links;
    int32_t cursor = 0;
    // The status is tested first because creating the matcher may have failed, and again after the
    // search; an error ends the loop, and the text from the cursor on becomes the tail.
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        const int32_t start = matcher->start(status);
        links.push_back({utf8(icu::UnicodeString(all, cursor, start - cursor)),
                         utf8(matcher->group(1, status)), utf8(matcher->group(2, status))});
        cursor = matcher->end(status);
    }
    tail = utf8(icu::UnicodeString(all, cursor));
    return links;
}

int UGUIHyperlinkText::VisibleLength(const std::string &text) {
    // White space goes first, so a tag that runs over a line break is closed up and still removed.
    return Utf16Units(WithoutTags(WithoutSpaces(eng::DecodeUtf8(text))));
}

std::string UGUIHyperlinkText::PlainText(const std::string &text) {
    std::string tail, out;
    for (const Link &link : FindLinks(text, tail)) out += link.before + link.label;
    return out + tail;
}

std::string UGUIHyperlinkText::DisplayText(const std::string &text) {
    std::string tail, out;
    for (const Link &link : FindLinks(text, tail)) out += link.before + kLinkOpen + link.label + kLinkClose;
    return out + tail;
}

void UGUIHyperlinkText::Set_TextLinkFuncCB(eng::Callback<void(const std::string &)> callback) {
    bool_IsLink = true;
    linkFunc_Cb = std::move(callback);
    // Before the first pass there is nothing to repeat; that pass will find the mode and callback
    // already set.
    if (!_toFill) return;
    // Repeat the pass now, so the link rectangles exist before the next redraw.
    SetVerticesDirty();
    Rebuild();
}

eng::Handle<eng::RectTransform> UGUIHyperlinkText::Rect_Parent() {
    if (!rect_Parent) {
        auto parent = transform()->parent();
        auto rect =
            parent ? parent->object()->GetComponent<eng::RectTransform>() : eng::Handle<eng::RectTransform>();
        rect_Parent = rect ? rect : object()->GetComponent<eng::RectTransform>();
    }
    return rect_Parent;
}

void UGUIHyperlinkText::OnPopulateMesh(eng::VertexHelper &vh) {
    _toFill = true;
    // Link mode must be on before the first pass over marked-up text: the plain branch drops the
    // link targets along with the mark-up.
    if (!bool_IsLink) {
        m_HrefInfos.clear();
        const std::string plain = PlainText(text());
        // The mark-up goes for good.
        if (plain != text()) eng::Text::text(plain);
        eng::Text::OnPopulateMesh(vh);
        return;
    }
    const std::string kept = text();
    m_OutputText = DisplayText(kept);
    // The display text is laid out in place of the mark-up, which the text keeps. The
    // text's own pass records the glyph layout it was built against; without that the
    // mesh would count as stale and be rebuilt, with a layout rebuild, every frame.
    PopulateMeshWith(m_OutputText, vh);
    BuildHrefInfos(kept, vh.currentVertCount());
    BuildBoxes(vh);
    if (object()->activeInHierarchy()) StartRoutine(RebuildLayoutAtEndOfFrame());
}

void UGUIHyperlinkText::BuildHrefInfos(const std::string &text, int vertexCount) {
    m_HrefInfos.clear();
    // The source text and the display text give the same count, since the tags of both are
    // stripped. With 5 visible characters, up to 20 vertices mean the normal mode, and more mean
    // tag mode.
    const int total = VisibleLength(text);
    // A text generator that also made quads for tags and spaces.
    const bool tagMode = 4 * total < vertexCount;
    std::string &built = s_TextBuilder;
    // The shared buffer still holds the text of the last pass, perhaps another instance's.
    built.clear();
    std::string tail;
    for (const Link &link : FindLinks(text, tail)) {
        built += link.before;
        const std::u32string b = eng::DecodeUtf8(built);
        // In tag mode, every unit of the tags so far, the colour tags of earlier links included,
        // shifts the range by four vertices.
        const int a = tagMode ? 4 * (Utf16Units(b) - Utf16Units(WithoutTags(b))) : 0;
        built += kLinkOpen;
        const int s = Utf16Units(WithoutTags(WithoutSpaces(eng::DecodeUtf8(built))));
        HrefInfo_ info;
        // Outside tag mode, "Hi " before the label "Bag" gives s = 2, so the range runs from 8 up
        // to 4 * (2 + 3) - 1 = 19, not included. That leaves out the last corner of the last quad,
        // whose other three already span it.
        info.startIndex = (tagMode ? 80 : 0) + a + 4 * s;
        info.endIndex = a + (tagMode ? 87 : -1) + 4 * (s + VisibleLength(link.label));
        info.name = link.target;
        m_HrefInfos.push_back(std::move(info));
        built += link.label + kLinkClose;
    }
}

void UGUIHyperlinkText::BuildBoxes(const eng::VertexHelper &vh) {
    const int count = vh.currentVertCount();
    auto toRect = [](eng::Vec2 min, eng::Vec2 max) {
        return eng::Rect(min.x, min.y, max.x - min.x, max.y - min.y);
    };
    for (HrefInfo_ &info : m_HrefInfos) {
        info.boxes.clear();
        // A link whose label starts past the end of the mesh gets no boxes and so can't be tapped.
        if (info.startIndex >= count) continue;
        const eng::Vec3 first = vh.vertices()[std::size_t(info.startIndex)].position;
        eng::Vec2 min{first.x, first.y}, max = min;
        eng::Vec3 corner{0, 0, 0};
        for (int i = info.startIndex; i < info.endIndex && i < count; ++i) {
            const eng::Vec3 pos = vh.vertices()[std::size_t(i)].position;
            const int k = (i - info.startIndex) % perCharVerCount;
            if (k == 1) corner = pos;  // The top-right corner of a glyph quad.
            // A quad whose first vertex lies left of the previous quad's corner begins a new line:
            // after a corner at x = 200, a quad starting at 0 closes the box. A zero corner stands
            // for no quad seen yet in this link.
            const bool wrapped =
                !(corner.x == 0 && corner.y == 0 && corner.z == 0) && pos.x < corner.x && k == 0;
            if (wrapped) {
                info.boxes.push_back(toRect(min, max));
                // The new box starts as this single vertex and grows with the ones that follow.
                min = max = {pos.x, pos.y};
            } else {
                min = {std::min(min.x, pos.x), std::min(min.y, pos.y)};
                max = {std::max(max.x, pos.x), std::max(max.y, pos.y)};
            }
        }
        info.boxes.push_back(toRect(min, max));
    }
}

eng::Routine UGUIHyperlinkText::RebuildLayoutAtEndOfFrame() {
    co_await eng::EndOfFrame();
    if (auto rect = Rect_Parent()) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

void UGUIHyperlinkText::OnPointerClick(eng::PointerEventData &eventData) {
    eng::Vec2 local;
    if (!eng::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTransform(), eventData.position,
                                                                       eventData.pressEventCamera(), local))
        return;
    // The far edges are excluded, so boxes that only touch don't both match, and the first hit
    // ends the search: one tap reports at most one link.
    for (const HrefInfo_ &info : m_HrefInfos)
        for (const eng::Rect &box : info.boxes)
            if (local.x >= box.xMin() && local.x < box.xMax() && local.y >= box.yMin() &&
                local.y < box.yMax()) {
                if (linkFunc_Cb) linkFunc_Cb(info.name);
                return;
            }
}

// ---- TMPUTextLinkSelector ----

void TMPUTextLinkSelector::Awake() { text = object()->GetComponent<eng::TextMeshLabel>(); }

void TMPUTextLinkSelector::OnPointerClick(eng::PointerEventData &eventData) {
    if (!text) return;
    // Owned here until the search is done, as that gets a bare pointer. It stays null when the
    // launch camera isn't found, and the launch flag wins over the overlay flag.
    std::shared_ptr<eng::UICamera> camera;
    if (isLaunchUI) {
        auto node = eng::Object::Find("UI Root/Camera");
        if (auto cam = node ? node->GetComponent<eng::Camera>() : eng::Handle<eng::Camera>())
            camera = std::make_shared<eng::SceneUICamera>(cam);
    } else {
        camera = isOverlayCamera ? RootViews::OverlayUICamera() : RootViews::MainUICamera();
    }
    const eng::Vec2 at = eventData.position;
    const int index = text->FindIntersectingLink(at, camera.get());
    if (index < 0) return;
    // Copied before the callbacks run, so a position callback that changes the text can't change
    // the id reported after it.
    const std::string id = text->linkId(index);
    if (linkPos) linkPos(eng::Vec3{at.x, at.y, 0});
    if (linkCallback) linkCallback(id);
}
