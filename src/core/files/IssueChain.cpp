/*
 * Links log rows into a chain by hashing each row's fields, the digest of its copy and the hash
 * before it.
 */
#include "core/files/IssueChain.h"

#include "core/platform/Sha256.h"

#include <algorithm>

namespace {

// The length keeps the borders between items in the hash: "ab", "c" gives "2:ab1:c", but "a", "bc"
// gives "1:a2:bc".
void AddItem(TSha256& hash, std::string_view item) {
    hash.Add(std::to_string(item.size()));
    hash.Add(":");
    hash.Add(item);
}

} // namespace

std::string RecordHashOf(const TIssueRowView& row, std::string_view copySha,
                         std::string_view previous) {
    constexpr auto fields = IssueFields<std::string_view>();
    TSha256 hash;
    for (const auto field : fields) {
        if (field != &TIssueRowView::RecordHash)
            AddItem(hash, row.*field);
    }
    AddItem(hash, copySha);
    AddItem(hash, previous);
    return hash.Hex();
}

bool IsRecordHash(std::string_view text) {
    return text.size() == kChainStart.size() && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::vector<TChainLink>
ChainOfRows(std::span<const TIssueRowView> rows,
            const std::function<std::string(const TIssueRowView&)>& copySha) {
    std::vector<TChainLink> links;
    links.reserve(rows.size());
    std::string previous(kChainStart);
    for (const TIssueRowView& row : rows) {
        // A stored hash is taken as it stands; comparing it with RecordHashOf is left to the
        // caller.
        std::string hash = row.RecordHash.empty() ? RecordHashOf(row, copySha(row), previous)
                                                  : std::string(row.RecordHash);
        // `hash` is copied, not moved, because it becomes the next row's `previous`.
        links.push_back({hash, std::move(previous)});
        previous = std::move(hash);
    }
    return links;
}
