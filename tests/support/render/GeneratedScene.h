#pragma once

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit/view/display/BitmapData.h"
#include "kit/view/display/DisplayObject.h"
#include "kit/view/display/Sprite.h"
#include "kit/view/filters/BitmapFilter.h"
#include "kit/view/geom/ColorTransform.h"
#include "kit/view/geom/Point.h"
#include "kit/view/geom/Rectangle.h"

namespace view::render::testing {

// A scene of the kind a movie shows, made at random from a seed: nested sprites, shapes with solid,
// gradient and bitmap fills (repeated or clamped, smoothed or not, scaled and turned) and lines,
// bitmaps, dynamic text fields and static text, masks (in the tree, leaving and rejoining it while
// what they clip stays, or outside it), every filter kind and every blend mode, colour transforms
// that change. Its objects move by whole and by fractional pixels, stop and start, turn, change their
// drawing, pixels, text and filters, appear and disappear.
// What the scene shows at a frame is a function of the seed and the frame alone: scenes made from one
// seed show the same at each frame, whatever frames they showed before.
class GeneratedScene {
public:
    static constexpr int STAGE_WIDTH = 240;
    static constexpr int STAGE_HEIGHT = 180;
    static constexpr std::uint32_t STAGE_COLOR = 0xFFF4F0E6;

    explicit GeneratedScene(unsigned seed);
    ~GeneratedScene();
    GeneratedScene(const GeneratedScene&) = delete;
    GeneratedScene& operator=(const GeneratedScene&) = delete;

    // Between 60 and 120.
    int frameCount() const { return frameCount_; }
    display::Sprite& root() { return *root_; }
    // Sets every object to what the scene shows at `frame` (0 ≤ frame < frameCount()).
    void showFrame(int frame);

    // What can be left out of a scene, before its first frame, to find which feature of it a fault needs;
    // all else stays as the seed made it.
    enum class Feature { Pictures, Texts, Masks, Filters, BlendModes };
    // Pictures become one flat colour (a texel off shows no more); texts, and masks with what they
    // clip, are taken away; filters and blend modes are dropped.
    void leaveOut(Feature feature);
    // Every object made, one a line, indented by depth: its kind, place, motion, colours, filters,
    // blend mode, mask and schedules, for finding which object a differing frame shows.
    std::string description() const;
    // The features named in a list such as "pictures,masks"; raises on a name it does not know.
    static std::vector<Feature> featuresNamed(const std::string& names);

    struct Actor;

private:
    using Random = std::mt19937;
    // An object made, and how it shows the variants of its drawing, pixels or text (none when it keeps
    // its first).
    struct Built {
        std::shared_ptr<display::DisplayObject> object;
        std::function<void(int variant)> showVariant;
    };

    void addBackdrop(Random& random);
    void addChild(Random& random, const std::shared_ptr<display::Sprite>& parent, int depth);
    void addMaskedGroup(Random& random, const std::shared_ptr<display::Sprite>& parent, int depth);
    Actor& addActor(Random& random, const std::shared_ptr<display::Sprite>& parent, Built built, int depth);
    Built buildShape(Random& random);
    Built buildBitmap(Random& random);
    Built buildTextField(Random& random);
    Built buildStaticText(Random& random);
    Built buildContainer(Random& random, int depth);

    int frameCount_ = 60;
    double liveliness_ = 0.5;  // how likely each object is to move, turn, change colour, come and go
    std::shared_ptr<display::Sprite> root_;
    std::vector<std::shared_ptr<display::BitmapData>> pictures_;
    // The pictures and the copies of them that bitmaps show.
    std::vector<std::shared_ptr<display::BitmapData>> allPixels_;
    bool flatPictures_ = false;
    // In the order they were made: parents before their children, siblings bottom to top.
    std::vector<std::unique_ptr<Actor>> actors_;
};

}  // namespace view::render::testing
