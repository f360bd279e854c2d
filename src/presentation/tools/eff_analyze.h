#pragma once
/// Measures every effect template under the package's "Effect/Eff_Prefab" folder: the
/// load time, the time to instantiate one copy, the frame times while 30 copies play and
/// the largest live particle count, one report per template.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace eng {
class Object;
}

struct REFLECTED TexInfo {
    std::string name;
    int width = 0;
    int height = 0;
    int Bytes = 0;
};

struct REFLECTED EffectPerformanceReport {
    std::string path;
    float loadTime = 0;  ///< Milliseconds.
    float instTime = 0;  ///< Milliseconds per copy.
    float minRenderTime = 0;
    float maxRenderTime = 0;
    float topNFramesAvgRenderTime = 0;  ///< Milliseconds per copy.
    float maxRenderOccurTime = 0;       ///< Seconds into the test.
    int activeRenderCnt = 0;
    int totalPsCnt = 0;
    int materialCnt = 0;
    int maxParticleCnt = 0;
    int texMemBytes = 0;
    int texMemCnt = 0;
    HIDDEN std::map<std::string, TexInfo> texNameList;
};

class REFLECTED EffAnalyze : public eng::Behaviour {
public:
    HIDDEN std::shared_ptr<EffectPerformanceReport> mTempReport;
    HIDDEN std::vector<std::shared_ptr<EffectPerformanceReport>> mReports;
    int mCopyCount = 30;
    float mTestDuration = 10;
    int mTopNFrame = 333;
    HIDDEN std::map<std::string, int> mInitTexNames;
    HIDDEN std::vector<eng::Handle<eng::Object>> mFxCopys;

    static constexpr float kPathWait = 12;

    /// Two decimals, ties to even.
    static float Round(float value);
    /// The resource path of a template file below the resources folder: the part after
    /// "Resources" and a separator ("\" or "/"), cut at its first ".", with "/" between
    /// folders.
    static std::string ResourcePathOf(const std::string &file);
    /// The frame-time figures of step 7 of an analysis, from the frame times in seconds.
    static void Summarise(EffectPerformanceReport &report, std::vector<float> frameMs, int copyCount,
                          int topN);
    /// The textures of the template's renderers' shared materials by name. Materials
    /// keep no list of their textures' memory, so the map stays empty.
    static std::map<std::string, TexInfo> GetTextureMemAndCount(const eng::Object &templateRoot);
    void FillDic() {}
    void WriteExcel(const std::string &outputDir) { (void)outputDir; }
    /// Analyses one template path.
    eng::Routine Analyze(std::string path);

protected:
    void Start() override;

private:
    eng::Routine AnalyzeAll();
};
