#pragma once
/// Links inside a line of text. UGUIHyperlinkText is a plain text that understands
/// <a href=TARGET>label</a>: in link mode it shows each label in a fixed colour and bold,
/// finds from the glyph quads where each label lies (one rectangle per line it covers) and
/// hands a tapped link's target to a callback; in plain mode it shows the bare labels.
/// TMPUTextLinkSelector asks a text-mesh text for the link under a tap and passes its id on.

#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/math/bounds.h"
#include "engine/math/vector.h"
#include "engine/time/routine.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

/// One link of a text: its label's vertex range, target and hit rectangles.
class REFLECTED HrefInfo_ {
public:
    int startIndex = 0;
    /// Where the walk over the label's vertices stops (not included).
    int endIndex = 0;
    std::string name;
    /// In the text's local coordinates, one per line the label covers.
    std::vector<eng::Rect> boxes;
};

class REFLECTED UGUIHyperlinkText : public eng::Text, public eng::IPointerClickHandler {
public:
    /// A link; the label may run over line breaks, the target stops at white space.
    static constexpr const char *kHrefPattern = "<a href=([^>\n\\s]+)>(.*?)(</a>)";
    static constexpr int perCharVerCount = 4;
    static constexpr const char *kLinkOpen = "<color=#f49037><b>";
    static constexpr const char *kLinkClose = "</b></color>";

    /// Link mode; off by default.
    bool bool_IsLink = false;

    /// Turns link mode on, replaces the callback and repeats the last mesh pass at once.
    HIDDEN void Set_TextLinkFuncCB(eng::Callback<void(const std::string &)> callback);
    HIDDEN void OnPointerClick(eng::PointerEventData &eventData) override;
    /// The parent's rectangle (or its own without a parent), rebuilt after each pass.
    HIDDEN eng::Handle<eng::RectTransform> Rect_Parent();

    HIDDEN const std::vector<HrefInfo_> &hrefInfos() const { return m_HrefInfos; }
    HIDDEN const std::string &outputText() const { return m_OutputText; }

    /// Characters left after removing white space and then tags, in UTF-16 units.
    static int VisibleLength(const std::string &text);
    /// The text with each link replaced by its label.
    static std::string PlainText(const std::string &text);

protected:
    void OnPopulateMesh(eng::VertexHelper &vh) override;

private:
    /// The display text: labels wrapped in the link colour and bold.
    static std::string DisplayText(const std::string &text);
    /// One link found in a text, with the text before it since the previous link.
    struct Link {
        std::string before, target, label;
    };
    /// The links in order and the text after the last one.
    static std::vector<Link> FindLinks(const std::string &text, std::string &tail);
    void BuildHrefInfos(const std::string &text, int vertexCount);
    void BuildBoxes(const eng::VertexHelper &vh);
    eng::Routine RebuildLayoutAtEndOfFrame();

    std::string m_OutputText;
    std::vector<HrefInfo_> m_HrefInfos;
    /// The display text a pass builds while it counts the links' vertices; one buffer for
    /// every instance, as passes run one at a time on the main thread.
    static inline std::string s_TextBuilder;
    /// A mesh pass has run, so it can be repeated.
    bool _toFill = false;
    eng::Callback<void(const std::string &)> linkFunc_Cb;
    eng::Handle<eng::RectTransform> rect_Parent;
};

/// Passes the id of the tapped link of a text-mesh text on.
class REFLECTED TMPUTextLinkSelector : public eng::UIBehaviour, public eng::IPointerClickHandler {
public:
    eng::Callback<void(std::string)> linkCallback;
    eng::Callback<void(eng::Vec3)> linkPos;
    /// Use the overlay UI root's camera.
    bool isOverlayCamera = false;
    /// Use the camera of "UI Root/Camera" (the launch scene's own UI).
    bool isLaunchUI = false;

    /// Scripts may call it to inject a tap.
    void OnPointerClick(eng::PointerEventData &eventData) override;

protected:
    void Awake() override;

private:
    eng::Handle<eng::TextMeshLabel> text;
};

/// Marks texts in templates; no behaviour.
class REFLECTED TMPU_Localization : public eng::Behaviour {};
