// Versions of the history made from a few figures, and the searches for them
// by each criterion: for the history's tests and its benchmark.
#pragma once

#include "core/platform/Cp932.h"
#include "core/store/DocumentHistory.h"

#include <cstdint>
#include <optional>
#include <string>

struct Saved {
    const char* code;
    const char* name;
    const char* dateIso; // empty: an era the calendar does not know
    std::int64_t amount;
    const char* items;
};

// `saved` as slot `slot` kept it, with `image` as its data file.
inline TDocumentVersion VersionOfSaved(const Saved& saved, int slot, std::string image = "image") {
    TDocumentVersion version;
    version.slot = DocumentId::Slot(slot);
    version.comment = Sj("コメント");
    version.savedAt = "2026-12-20 10:00:00";
    version.image = std::move(image);
    version.figures.K_code = saved.code;
    version.figures.Simei = saved.name;
    version.figures.DocDateIso = saved.dateIso;
    version.figures.TaxIncluded = std::to_string(saved.amount);
    version.figures.TaxExcluded = std::to_string(saved.amount * 10 / 11);
    version.figures.HyojunRate = "10";
    version.figures.HyojunUriage = version.figures.TaxExcluded;
    version.figures.HyojunSyohi = "0";
    version.itemNames = saved.items;
    return version;
}

inline THistorySearch Customer(const char* text) {
    THistorySearch search;
    search.customer = text;
    return search;
}

inline THistorySearch Dates(const char* from, const char* to) {
    THistorySearch search;
    search.dateFrom = from;
    search.dateTo = to;
    return search;
}

inline THistorySearch Amounts(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
    THistorySearch search;
    search.amountFrom = from;
    search.amountTo = to;
    return search;
}

inline THistorySearch Items(const char* text) {
    THistorySearch search;
    search.itemText = text;
    return search;
}
