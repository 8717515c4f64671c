// A document issued as the correction of one issued before: which record it
// corrects, as the record named it, and the reason the user gave.
#pragma once

#include <string>

struct TCorrectionOf {
    std::string RecordHash; // the corrected record's 記録ハッシュ
    std::string Seiri;      // its document number, as logged (UTF-8)
    std::string DocDate;    // its document date as printed (UTF-8)
    std::string Kind;       // its kind, e.g. 請求明細書
    std::string Reason;     // why it is corrected (UTF-8), typed at the issue

    friend bool operator==(const TCorrectionOf&, const TCorrectionOf&) = default;
};

// The line a correction prints near its title (code page 932):
// "訂正版（元の書類 No.A-1 令和8年4月1日）".
std::string CorrectionLine(const TCorrectionOf& correction);
