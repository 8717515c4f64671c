// The day, or the period, of the sale a credit note returns or discounts: the
// data file has no field for it, so it goes with the print.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TSalePeriod {
    std::string From; // "2026-04-01"; empty while none is given
    std::string To;   // the last day of a period; empty for one day

    bool Empty() const { return From.empty(); }
    friend bool operator==(const TSalePeriod&, const TSalePeriod&) = default;
};

// A day, or two days joined by "..", "～", "〜" or "~", each as ParseDay reads
// it (UTF-8). The same day twice is one day. Nothing for no day, a day that
// is none, or a period that ends before it begins.
std::optional<TSalePeriod> ParseSalePeriod(std::string_view text);

// As the command line and the print dialog show it: "2026-04-01" or
// "2026-04-01..2026-04-30".
std::string SalePeriodInput(const TSalePeriod& period);

// As the credit note prints it (code page 932), each day in the era it lies
// in: "令和 8年 4月 1日" or "令和 8年 4月 1日～令和 8年 4月30日".
std::string SalePeriodText(const TSalePeriod& period);
