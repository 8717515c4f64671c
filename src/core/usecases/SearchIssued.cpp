/*
 * Walks the rows backwards to get the newest first without sorting; the results stay valid only
 * while the caller's rows do.
 */
#include "core/usecases/SearchIssued.h"

#include <ranges>

std::vector<const TIssueRowView*> SearchIssued(std::span<const TIssueRowView> rows,
                                               const TIssueFilter& filter) {
    std::vector<const TIssueRowView*> found;
    for (const TIssueRowView& row : std::views::reverse(rows)) {
        if (Matches(filter, row))
            found.push_back(&row);
    }
    return found;
}
