#pragma once
/// The ten track kinds of a cutscene timeline, each with the clip kind it holds and the
/// behaviour class of those clips. A loaded timeline is checked against them: a track of
/// another kind, or one whose clips carry another behaviour, is logged and muted, so that
/// authored mistakes show instead of acting on the wrong settings.

#include <string_view>

namespace eng {
class PlayableBehaviour;
class TimelineAsset;
}  // namespace eng

namespace PlotTrackKinds {

struct Kind {
    std::string_view track;
    std::string_view clip;
    bool (*holds)(const eng::PlayableBehaviour &);
};

/// The kind of a track by its class name; none for another name.
const Kind *Find(std::string_view trackKind);
/// Mutes, with a log naming the file, every track that no kind allows.
void Check(eng::TimelineAsset &asset, std::string_view path);

}  // namespace PlotTrackKinds
