/*
 * Decodes the embedded panel images and builds the logo and footer mark on worker threads, once
 * per process. prepare starts one asynchronous task whose pieces are run through forEachRow; the
 * logo piece waits on promises that the three decoding pieces fulfil. Brands are cached in a
 * process-wide map keyed by finish and amber flag and guarded by a mutex, so brand can be called
 * from any thread and later editors find them already made.
 */
#include "editor/PanelArtwork.h"

#include "BinaryData.h"
#include "artwork/GradualPanelSwell.h"
#include "artwork/GraphiteArtwork.h"
#include "artwork/HalvedImages.h"
#include "artwork/ParallelRows.h"
#include "artwork/ProceduralMaterials.h"
#include "editor/PanelLayout.h"
#include "editor/PanelPainting.h"

#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace tolve
{
namespace
{
// An image that fails to decode comes back invalid rather than throwing.
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

juce::Image decodeGemSheet() { return decode (BinaryData::carved_gemstones_png, BinaryData::carved_gemstones_pngSize); }
juce::Image decodeGem() { return decode (BinaryData::tolve_supplied_gem_png, BinaryData::tolve_supplied_gem_pngSize); }

// The two gem pictures are only needed while a logo is made, which keeps its own copy: they are
// decoded for that and dropped.
std::shared_ptr<const product_logo::InlaidLogo> makeLogo (const juce::Image& texture, const juce::Image& gemSheet,
                                                          const juce::Image& gem, product_logo::PressedFinish finish,
                                                          bool raisedAmber)
{
    // The banner SVG is parsed on every call. If it does not parse, the logo is null and the
    // footer is still built by the caller.
    const auto svg = juce::parseXML (
        juce::String::fromUTF8 (BinaryData::Logo_banner_svg, BinaryData::Logo_banner_svgSize));
    if (svg == nullptr)
        return {};
    return std::make_shared<const product_logo::InlaidLogo> (
        *svg, gemSheet, texture, PanelArtwork::textureArea(), layout::logoArea, 0.0f, 0, true, gem,
        juce::Rectangle<float> (34.97824f, 6.557507f, 21.392616f, 22.422955f), finish, raisedAmber);
}

// Orders by finish first, then by the amber flag, giving the strict ordering that std::map needs.
struct BrandKey
{
    int finish;
    bool raisedAmber;
    bool operator<(const BrandKey& other) const
    {
        return finish != other.finish ? finish < other.finish : raisedAmber < other.raisedAmber;
    }
};

std::mutex brandLock;
// A function-local static, so the map is constructed on first use by whichever thread reaches it
// first.
std::map<BrandKey, PanelArtwork::Brand>& brands()
{
    static std::map<BrandKey, PanelArtwork::Brand> made;
    return made;
}
} // namespace

const PanelArtwork::Brand& PanelArtwork::keepBrand (product_logo::PressedFinish finish, bool raisedAmber,
                                                    const juce::Image& gemSheet, const juce::Image& gem) const
{
    // Both parts are built outside the lock. emplace keeps an entry that is already there and
    // discards this one, so callers that race here all get the same reference. References into a
    // std::map stay valid as entries are added.
    Brand made;
    made.logo = makeLogo (texture, gemSheet, gem, finish, raisedAmber);
    made.footer.build (footerWordmark(), texture, textureArea(), finish, true);
    const std::lock_guard<std::mutex> hold (brandLock);
    return brands().emplace (BrandKey { (int) finish, raisedAmber }, std::move (made)).first->second;
}

// The lookup holds the lock only briefly and releases it before decoding and rendering, which take
// long.
const PanelArtwork::Brand& PanelArtwork::brand (product_logo::PressedFinish finish, bool raisedAmber) const
{
    {
        const std::lock_guard<std::mutex> hold (brandLock);
        if (const auto found = brands().find ({ (int) finish, raisedAmber }); found != brands().end())
            return found->second;
    }
    // Both gem pictures are decoded fresh for this build and dropped when keepBrand returns.
    return keepBrand (finish, raisedAmber, decodeGemSheet(), decodeGem());
}

// Crops to the bounding box of pixels with alpha above 0x60. For example, opaque pixels only in
// columns 3 to 7 and rows 2 to 4 give a 5 x 3 crop from (3, 2). createCopy gives the crop its own
// pixels instead of sharing the full photograph's.
juce::Image PanelArtwork::trimmedLockFace (const juce::Image& photograph)
{
    if (! photograph.isValid())
        return {};
    // Converted to ARGB so that every pixel can be read as a PixelARGB whatever the source format.
    const auto argb = photograph.convertedToFormat (juce::Image::ARGB);
    int left = argb.getWidth(), right = -1, top = argb.getHeight(), bottom = -1;
    {
        const juce::Image::BitmapData bits (argb, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < argb.getHeight(); ++y)
        {
            const auto* row = bits.getLinePointer (y);
            for (int x = 0; x < argb.getWidth(); ++x)
                if (reinterpret_cast<const juce::PixelARGB*> (row + x * bits.pixelStride)->getAlpha() > 0x60)
                {
                    left = std::min (left, x), right = std::max (right, x);
                    top = std::min (top, y), bottom = std::max (bottom, y);
                }
        }
    }
    // If no pixel passed the test, left stays above right, and the result is the empty image.
    if (right < left || bottom < top)
        return {};
    return argb.getClippedImage ({ left, top, right - left + 1, bottom - top + 1 }).createCopy();
}

std::shared_future<const PanelArtwork*> PanelArtwork::prepare()
{
    // The static future makes the work start only once; every later caller, on any thread, gets
    // the same shared future.
    static std::mutex lock;
    static std::shared_future<const PanelArtwork*> work;
    const std::lock_guard<std::mutex> hold (lock);
    if (work.valid())
        return work;

    work = std::async (std::launch::async, [] {
               // A static inside the task, so its address stays valid after the task ends and for
               // the rest of the process.
               static PanelArtwork art;
               // The logo's chain is the longest that cannot be spread over the cores: its pictures
               // come first, then the logo, while everything else fills the cores around it.
               juce::Image gemSheet, gem;
               std::promise<void> textureDecoded, gemSheetDecoded, gemDecoded;
               // One shared future per input to the logo: texture, gem sheet and gem.
               std::shared_future<void> logoInputs[] { textureDecoded.get_future().share(),
                                                       gemSheetDecoded.get_future().share(),
                                                       gemDecoded.get_future().share() };

               const std::vector<std::function<void()>> pieces {
                   [&] {
                       art.texture = decode (BinaryData::panel_charcoal_texture_png,
                                             BinaryData::panel_charcoal_texture_pngSize);
                       textureDecoded.set_value();
                   },
                   [&] {
                       gem = decodeGem();
                       gemDecoded.set_value();
                   },
                   [&] {
                       gemSheet = decodeGemSheet();
                       gemSheetDecoded.set_value();
                   },
                   [&] {
                       // Blocks this piece until all three decodes are done, so the logo is built
                       // from finished images. The two gem pictures are then cleared, since the
                       // brand keeps what it needs.
                       for (const auto& input : logoInputs)
                           input.wait();
                       art.keepBrand (product_logo::PressedFinish::grained, true, gemSheet, gem);
                       gemSheet = {};
                       gem = {};
                   },
                   [] {
                       // Halved once, it is still twice the stone's largest size on screen, and what
                       // the button does with it in every editor (an unlit copy, its own halvings)
                       // costs a quarter.
                       art.lockFace = artwork::halved (trimmedLockFace (decode (BinaryData::lock_natural_amber_png,
                                                                                BinaryData::lock_natural_amber_pngSize)),
                                                       1);
                   },
                   [] { skin::graphite::panelShadow (false); },
                   [] { skin::graphite::standard(); },
                   [] { skin::graphite::main(); },
                   [] { makeSwitchCharcoalMaterial(); },
                   [] { makeVerticalSwitchMaterial(); },
                   [] { art.swell = skin::GradualPanelSwell::make (43.8f, 68.0f); },
               };
               // Each piece is run by its index. The logo's order relative to its inputs comes
               // from the promises, not from its place in the list.
               artwork::forEachRow ((int) pieces.size(), [&pieces] (int i) { pieces[(size_t) i](); });
               // This pointer becomes the future's value; get waits for it.
               return static_cast<const PanelArtwork*> (&art);
           }).share();
    return work;
}
} // namespace tolve
