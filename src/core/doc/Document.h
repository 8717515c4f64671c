// The one live document with its snapshot, adjustment and account results.
#pragma once

#include "core/doc/Account.h"
#include "core/doc/DocRec.h"

#include <cstdint>

struct TDocument {
    TDocRec Doc;
    TDocRec SavedDoc;
    std::int32_t Adjust = 0; // adjustment amount; 0 means none
    std::int32_t SavedAdjust = 0;
    // The adjustment was put at the reduced rate, where a registered issuer's
    // document has both rates.
    bool AdjustKeigen = false;
    bool SavedAdjustKeigen = false;

    // Results of the last Recalc, read by the print layouts.
    std::int32_t AccZenkai = 0;
    std::int32_t AccNyukin = 0;
    std::int32_t AccKuriko = 0;
    std::int32_t AccUriage = 0;
    std::int32_t AccSyohi = 0;
    std::int32_t AccSeikyu = 0;
    TRateTotal AccHyojun;      // sales and tax at the standard rate
    TRateTotal AccKeigen;      // sales and tax at the reduced rate
    bool AccHasKeigen = false; // the document has lines at the reduced rate
    // Where the adjustment went: outside the rates, or into one of them.
    TAdjustRate AccAdjustRate = TAdjustRate::None;

    int TopLine = 0; // index of the line in the first grid row, 0..6

    // Keeps the results of an account for the print layouts.
    void TakeAccount(const TAccount& account);

    // Empties the header (date parts two blanks, Zenkai and Nyukin "0"), the
    // adjustment with its rate and all lines, then takes the snapshot. The remark memo, the
    // entry fields, TopLine and the account are the callers' business.
    void ClearDocument();
    // Empties line n + 1 (n from 0 to 14).
    void ClearLine(int n);
    void TakeSnapshot();
    // True when Doc, Adjust or AdjustKeigen differs from its snapshot.
    bool IsChanged() const;
};
