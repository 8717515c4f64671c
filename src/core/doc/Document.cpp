// Clearing, snapshot and change test of the one live document.
#include "core/doc/Document.h"

namespace {

// The same text DatePartText gives for 0, the form of an empty date part.
const std::string kTwoBlanks = "  ";

} // namespace

void TDocument::ClearDocument() {
    Doc.Head = THeadRec{};
    Doc.Head.Date_yy = kTwoBlanks;
    Doc.Head.Date_mm = kTwoBlanks;
    Doc.Head.Date_dd = kTwoBlanks;
    Doc.Head.Zenkai = "0";
    Doc.Head.Nyukin = "0";
    Adjust = 0;
    AdjustKeigen = false;
    for (int n = 0; n < kLineCount; ++n)
        ClearLine(n);
    // Must come last: the snapshot then equals the emptied document, and IsChanged answers false
    // until something is edited.
    TakeSnapshot();
}

void TDocument::ClearLine(int n) {
    // at() throws std::out_of_range for an index outside the array; a negative n becomes a huge
    // unsigned value and is caught the same way.
    Doc.Lines.at(static_cast<std::size_t>(n)) = TLineRec{};
}

void TDocument::TakeSnapshot() {
    SavedDoc = Doc;
    SavedAdjust = Adjust;
    SavedAdjustKeigen = AdjustKeigen;
}

bool TDocument::IsChanged() const {
    return Doc != SavedDoc || Adjust != SavedAdjust || AdjustKeigen != SavedAdjustKeigen;
}

void TDocument::TakeAccount(const TAccount& account) {
    AccZenkai = account.Zenkai;
    AccNyukin = account.Nyukin;
    AccKuriko = account.Kuriko;
    AccUriage = account.Uriage;
    AccSyohi = account.Syohi;
    AccSeikyu = account.Seikyu;
    AccHyojun = account.Hyojun;
    AccKeigen = account.Keigen;
    AccHasKeigen = account.HasKeigen;
    AccAdjustRate = account.AdjustRate;
}
