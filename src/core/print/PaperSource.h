// The paper bin of the device mode (dmDefaultSource) and a print queue's media
// sources, named by their IPP keywords ("auto", "top", "manual", ...) in the
// order the queue lists them; CUPS names a PPD's InputSlot choices so, in the
// PPD's order (Default and Auto are "auto", Upper "top", Cassette "main").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace papersource {

constexpr int kAuto = 7;   // the printer picks the tray
constexpr int kUser = 256; // first driver-defined bin

// True for the bins that leave a queue its own source: none given (0) and
// automatic, which old settings hold without the user ever choosing it.
constexpr bool LeavesQueueChoice(int bin) {
    return bin == 0 || bin == kAuto;
}

// The bin of the queue's source at `index`: the standard bin of its keyword,
// otherwise the driver-defined bin 256 + index.
std::int16_t BinOf(const std::vector<std::string>& sources, std::size_t index);

// The index of the queue's source for `bin`; nothing when the queue has none
// (also for bin 0, the printer's own choice).
std::optional<std::size_t> SourceOf(const std::vector<std::string>& sources, int bin);

} // namespace papersource
