#pragma once
/// The middleware's set-up object: the template "CriWare/CRIWARE" carries it. When it
/// starts it registers the global configuration file and the cue sheets it lists, through
/// the file layer's lookups (cri_atom.h).

#include <string>
#include <vector>

#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"

class REFLECTED CriWareInitializer : public eng::Behaviour {
public:
    struct REFLECTED CueSheetEntry {
        std::string name;
        std::string acbFile;
        std::string awbFile;
    };

    /// The global configuration file ("" for none), relative to the middleware's folders.
    std::string acfFile;
    std::vector<CueSheetEntry> cueSheets;

protected:
    void Awake() override;
};
