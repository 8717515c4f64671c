// Searching the issued documents: the rows a search lets through, newest
// first, as the list of issued documents shows them.
#pragma once

#include "core/files/IssueLog.h"

#include <span>
#include <vector>

// The rows of `rows` (oldest first, as the store reads them) that `filter`
// lets through, newest first; they point into `rows`.
std::vector<const TIssueRowView*> SearchIssued(std::span<const TIssueRowView> rows,
                                               const TIssueFilter& filter);
