#pragma once
/// The game's own text label: the toolkit's text with rich-text tags always honoured.

#include "engine/ui/text.h"

class REFLECTED RichText : public eng::Text {
public:
    RichText() { supportRichText(true); }
};
