#include "artwork/KnobPanelShadow.h"

#include "artwork/ArtworkMath.h"
#include "artwork/ParallelRows.h"

#include <cmath>

namespace vuvazod::knob
{
namespace
{
using tolve::artwork::power;
using tolve::artwork::square;

std::vector<ShadowSection> shadowSections (Shape shape)
{
    std::vector<ShadowSection> sections;
    const auto& table = profileOf (shape);
    for (size_t i = 1; i < table.size(); ++i)
    {
        const auto [r0, z0] = table[i - 1];
        const auto [r1, z1] = table[i];
        for (const auto f : { 0.0, 0.25, 0.5, 0.75, 1.0 })
        {
            const auto z = (1.0 - f) * z0 + f * z1;
            const auto r = (1.0 - f) * r0 + f * r1;
            sections.push_back ({ 0.0, -z * 0.9 / 0.7, r, 0.024 + 0.145 * z });
        }
    }
    return sections;
}

double sectionDistance (const std::vector<ShadowSection>& sections, double x, double y)
{
    auto best = 1e9;
    for (const auto& s : sections)
    {
        const auto d = (std::hypot (x - s.cx, y - s.cy) - s.radius) / s.softness;
        if (d < best)
            best = d;
    }
    return best;
}

double contactOf (double rr) { return std::exp (-square (std::max (0.0, rr - 1.0) / 0.038)); }

double flatShadow (double dist, double contact)
{
    return 1.0 - (1.0 - 0.55 * contact) * (1.0 - 0.29 * std::erfc (dist));
}

// contactOf (hypot (x, y)) without the hypot where the answer is certain: well inside the unit
// circle the exponent is -0 (contact 1); beyond radius 2.05 it is below -760, where exp is 0.
double flatContact (double x, double y)
{
    const auto squared = x * x + y * y;
    if (squared < 0.999)
        return 1.0;
    if (squared > 2.06 * 2.06)
        return 0.0;
    return contactOf (std::hypot (x, y));
}

double tiltedShadow (double x, double y, double rr)
{
    const auto q = std::hypot ((x - 0.11) / 1.03, (y + 0.17) / 0.85);
    return std::clamp (0.29 * std::exp (-power (q, 6)) + 0.5 * std::exp (-power (rr / 1.005, 12)), 0.0, 0.77);
}

// The flat-view section distance with the same result as sectionDistance. Repeated sections are
// kept once. Distances are estimated with sqrt (x^2 + dy^2), within a few units in the last place
// of hypot; only sections whose estimate comes within a slack (far above that error) of the lowest
// get the exact distance. Along a row every section's distance grows with |x|, so for a block of
// columns only the sections that are below, at the block's nearest |x|, the lowest distance at its
// farthest |x| can win anywhere in the block.
class SectionSearch
{
public:
    explicit SectionSearch (const std::vector<ShadowSection>& all)
    {
        for (const auto& s : all)
        {
            const auto repeated = std::any_of (unique.begin(), unique.end(), [&] (const ShadowSection& u) {
                return u.cx == s.cx && u.cy == s.cy && u.radius == s.radius && u.softness == s.softness;
            });
            if (! repeated)
                unique.push_back (s);
        }
        for (const auto& s : unique)
        {
            radius.push_back (s.radius);
            reciprocal.push_back (1.0 / s.softness);
        }
        dy.resize (unique.size());
        dySquared.resize (unique.size());
        candidates.reserve (unique.size());
    }

    void startRow (double y)
    {
        for (size_t i = 0; i < unique.size(); ++i)
        {
            dy[i] = y - unique[i].cy;
            dySquared[i] = dy[i] * dy[i];
        }
    }

    // The columns that follow have |x| within [nearest, farthest].
    void startBlock (double nearest, double farthest)
    {
        auto ceiling = 1e300;
        for (size_t i = 0; i < unique.size(); ++i)
            ceiling = std::min (ceiling, estimate (farthest * farthest, i));
        ceiling += 2e-7 + 1e-9 * std::abs (ceiling);

        candidates.clear();
        for (size_t i = 0; i < unique.size(); ++i)
        {
            const auto floor = estimate (nearest * nearest, i);
            if (floor <= ceiling)
                candidates.push_back ({ floor, i });
        }
        std::sort (candidates.begin(), candidates.end(),
                   [] (const Candidate& a, const Candidate& b) { return a.floor < b.floor; });
    }

    double distance (double x)
    {
        if (unique.empty())
            return 1e9;

        // All sections sit on the axis, so x - cx is x itself. Candidates come lowest floor first;
        // once a floor is above the lowest estimate plus the slack, no later section can matter.
        const auto xx = x * x;
        auto lowest = 1e300;
        size_t visited = 0;
        for (; visited < candidates.size(); ++visited)
        {
            auto& candidate = candidates[visited];
            if (candidate.floor > slackAbove (lowest))
                break;
            candidate.estimate = estimate (xx, candidate.index);
            lowest = std::min (lowest, candidate.estimate);
        }

        const auto limit = slackAbove (lowest);
        auto best = 1e9;
        for (size_t k = 0; k < visited; ++k)
        {
            if (candidates[k].estimate > limit)
                continue;
            const auto i = candidates[k].index;
            const auto d = (std::hypot (x, dy[i]) - unique[i].radius) / unique[i].softness;
            if (d < best)
                best = d;
        }
        return best;
    }

private:
    double estimate (double xx, size_t i) const { return (std::sqrt (xx + dySquared[i]) - radius[i]) * reciprocal[i]; }

    static double slackAbove (double value) { return value + 1e-7 + 1e-9 * std::abs (value); }

    struct Candidate
    {
        double floor; // the estimate at the block's nearest |x|, below the estimate anywhere in it
        size_t index;
        double estimate = 0.0;
    };

    std::vector<ShadowSection> unique;
    std::vector<double> radius, reciprocal, dy, dySquared;
    std::vector<Candidate> candidates;
};
} // namespace

PlainShadows::PlainShadows (const Camera& cameraToUse, const Options& optionsToUse)
    : camera (cameraToUse), options (optionsToUse),
      sections (camera.flat && options.castShadow ? shadowSections (options.shape) : std::vector<ShadowSection> {})
{
}

double PlainShadows::at (double x, double y) const
{
    const auto rr = camera.contactRadius (x, y);
    auto shadow = tiltedShadow (x, y, rr);
    if (camera.flat)
        shadow = flatShadow (sectionDistance (sections, x, y), contactOf (rr));
    return options.castShadow ? shadow : 0.0;
}

// Fills the panel shadow of every sub-sample, row after row, the quick way: rows over the cores,
// the section search pruned, and mirrored columns of the flat shadow copied.
QuickShadows::QuickShadows (const Camera& cameraToUse, const Options& optionsToUse)
    : camera (cameraToUse), options (optionsToUse),
      sections (camera.flat && options.castShadow ? shadowSections (options.shape) : std::vector<ShadowSection> {}),
      mirrored ((size_t) camera.sub, false)
{
    // The flat shadow is mirror-symmetric about the axis: a column whose coordinate is the exact
    // mirror of one to its left copies that column.
    const auto sub = camera.sub;
    for (int j = 0; j < sub; ++j)
        mirrored[(size_t) j] = camera.flat && sub - 1 - j < j && camera.x (sub - 1 - j) == -camera.x (j);
}

void QuickShadows::fillRow (int i, double* row) const
{
    const auto sub = camera.sub;
    if (! options.castShadow)
    {
        std::fill (row, row + sub, 0.0);
        return;
    }

    const auto y = camera.y (i);
    SectionSearch search (sections);
    search.startRow (y);

    constexpr int block = 16;
    for (int j0 = 0; j0 < sub; j0 += block)
    {
        const auto j1 = std::min (j0 + block, sub);
        if (camera.flat)
        {
            auto nearest = 1e300, farthest = -1.0;
            for (int j = j0; j < j1; ++j)
            {
                if (mirrored[(size_t) j])
                    continue;
                nearest = std::min (nearest, std::abs (camera.x (j)));
                farthest = std::max (farthest, std::abs (camera.x (j)));
            }
            if (camera.x (j0) < 0.0 && camera.x (j1 - 1) > 0.0)
                nearest = 0.0;
            if (farthest >= 0.0)
                search.startBlock (nearest, farthest);
        }

        for (int j = j0; j < j1; ++j)
        {
            if (mirrored[(size_t) j])
            {
                row[j] = row[sub - 1 - j];
                continue;
            }

            const auto x = camera.x (j);
            row[j] = camera.flat ? flatShadow (search.distance (x), flatContact (x, y / std::max (camera.c, 0.7)))
                                 : tiltedShadow (x, y, camera.contactRadius (x, y));
        }
    }
}

void fillShadowsQuickly (const Camera& camera, const Options& options, double* shadows)
{
    const QuickShadows quick (camera, options);
    tolve::artwork::forEachRow (camera.sub,
                                [&] (int i) { quick.fillRow (i, shadows + (size_t) i * (size_t) camera.sub); });
}
} // namespace vuvazod::knob
