#include "core/print/PaperSource.h"

#include <array>

namespace papersource {

namespace {

struct KnownSource {
    const char* keyword;
    int bin;
};

// Standard bins (DMBIN_*) and the IPP keywords of the same trays. A bin with
// two keywords is found under the first one the queue lists.
constexpr std::array<KnownSource, 11> kKnownSources = {{
    {"top", 1},
    {"bottom", 2},
    {"middle", 3},
    {"manual", 4},
    {"manual-feed", 4},
    {"envelope", 5},
    {"auto", kAuto},
    {"tractor", 8},
    {"large-capacity", 11},
    {"main", 14},
    {"cassette", 14},
}};

std::optional<int> StandardBinOf(const std::string& keyword) {
    for (const KnownSource& known : kKnownSources) {
        if (keyword == known.keyword)
            return known.bin;
    }
    return std::nullopt;
}

} // namespace

std::int16_t BinOf(const std::vector<std::string>& sources, std::size_t index) {
    const std::optional<int> standard = StandardBinOf(sources.at(index));
    return static_cast<std::int16_t>(standard ? *standard : kUser + static_cast<int>(index));
}

std::optional<std::size_t> SourceOf(const std::vector<std::string>& sources, int bin) {
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (BinOf(sources, i) == bin)
            return i;
    }
    return std::nullopt;
}

} // namespace papersource
