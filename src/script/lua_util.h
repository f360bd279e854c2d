#pragma once
/// Small native services for the scripts: callbacks from script functions, types by name,
/// positions of scene objects, built-in templates, folders and files, device state, the
/// ratio of two large numbers and the shortening of chat words to fit a line.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/handle.h"
#include "engine/core/reflect_marks.h"
#include "engine/core/value.h"
// Whole types: the type registry reads the parameters' classes.
#include "engine/animation/animation.h"
#include "engine/content/template.h"
#include "engine/render/texture.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace LuaFramework {

class REFLECTED LuaUtil {
public:
    /// The phone's utility class of the battery queries.
    static constexpr const char *kToolsClass = "com.brenicgame.common.AndroidTools";
    /// The phone's reachability query: 0 none, 1 mobile data, 2 local network.
    static constexpr const char *kNetworkClass = "android.net.ConnectivityManager";
    /// Characters kept back for the name when words are cut, with and without the cross
    /// server mark.
    static constexpr int kCrossReserve = 20;
    static constexpr int kReserve = 8;

    static void ExecuteAction(const eng::Callback<void()> &action);
    /// The script function as a callback without arguments: scripts get the function back,
    /// and every native parameter that takes a callback turns it into one that calls it.
    static eng::Value Action(const eng::Value &func);
    /// The full name of a registered class of the program, or nothing.
    static std::optional<std::string> GetType(const std::string &classname);
    static eng::Handle<eng::Component> AddComponent(eng::Handle<eng::Object> object,
                                                    const std::string &classname);
    static std::string StringFormat(const std::string &format, const std::vector<eng::Value> &args);
    /// A template among the package's built-in resources, or nothing.
    static std::shared_ptr<eng::ObjectTree> LoadPrefab(const std::string &path);

    static void SetPos(eng::Handle<eng::Object> object, float x, float y, float z);
    static void SetPos(eng::Handle<eng::Transform> transform, float x, float y, float z);
    static void SetLocalPos(eng::Handle<eng::Object> object, float x, float y, float z);
    static void SetLocalPos(eng::Handle<eng::Transform> transform, float x, float y, float z);
    /// World position at the origin, world rotation identity, local scale one.
    static void ResetTransform(eng::Handle<eng::Object> object);
    static void ResetTransform(eng::Handle<eng::Transform> transform);

    /// Seconds, with fraction, from 1970-01-01 00:00 to the current local time.
    static std::string GetTimeNow();
    static std::vector<eng::Value> NewList();

    /// A sprite of the whole texture (pivot at its lower-left corner) on the image; nothing
    /// when either is missing.
    static void SetImageTexture(eng::Handle<eng::UIImage> image, std::shared_ptr<eng::Texture> texture);
    /// The texture on the raw image, at its own size; nothing when either is missing.
    static void SetImageTexture(eng::Handle<eng::RawImage> image, std::shared_ptr<eng::Texture> texture);
    /// A new scene object with an image that takes no pointer hits. The flag is taken as the
    /// scripts pass it and changes nothing: the image is made without hit-testing.
    static eng::Handle<eng::UIImage> CreateImage(bool flag);
    static void SetEffectPlayAutomatically(eng::Handle<eng::Animation> animation, bool play);

    /// A deployment value of the phone's side (the game server's public key, say); empty
    /// when it is not set.
    static std::string GetDeviceSetting(const std::string &key);

    static std::string GetCachePath();
    static std::string GetPersistentPath();
    static void CreateDirectory(const std::string &path);
    static bool FileExist(const std::string &path);

    static bool IsOpenLocationServices();
    /// One position: the callback gets (state, longitude, latitude) later.
    static void GetLocaltionInfo(const eng::Callback<void(int, float, float)> &callback);
    static float GetBatteryLevel();
    static bool GetBatteryCharge();
    static int GetNetworkState();
    /// Opens the platform date picker; the chosen date reaches the function as text.
    static void PickDate(const eng::Callback<void(std::string)> &picked);

    /// The first decimal text divided by the second, as a float; 0 when the second is 0.
    /// A text that is no number raises an error.
    static float Int64Prsent(const std::string &numerator, const std::string &denominator);

    /// The words shortened so that name + ":" + words fits the text component's rect, as its
    /// settings lay it out: unchanged when it fits, else cut and followed by "...".
    static std::string SetTextWithEllipsis(eng::Handle<eng::Text> text, const std::string &name,
                                           const std::string &words, bool isCross);
    /// The shortening of SetTextWithEllipsis once the visible count is known: the words
    /// unchanged when name + ":" + words fits, else cut and followed by "...". The cut
    /// never goes below nothing nor past the words.
    static std::string EllipsisWords(const std::string &name, const std::string &words, int visibleCount,
                                     bool isCross);
};

}  // namespace LuaFramework
