// Customers and items for the tests of their lists.
#pragma once

#include "core/masters/MasterRec.h"
#include "core/platform/Cp932.h"

// A customer with the whole addressee the address page holds, and more.
inline TCustomer HokuseiCustomer(const char* code = "K0042") {
    TCustomer c;
    c.Code = code;
    c.Yubin = "530-0001";
    c.Atena1 = Sj("大阪府大阪市北区梅田1-1-1");
    c.Atena2 = Sj("梅田ビル3階");
    c.Simei = Sj("株式会社北星商事");
    c.Furigana = Sj("ﾎｸｾｲｼｮｳｼﾞ");
    c.Keisyo = Sj("御中");
    c.Tel = "06-0000-0000";
    return c;
}

inline TCustomer SampleCustomer(const char* code, const char* furigana, const char* simei) {
    TCustomer c;
    c.Code = code;
    c.Furigana = Sj(furigana);
    c.Simei = Sj(simei);
    c.Atena1 = Sj("大阪府大阪市北区梅田1-1-1");
    c.Tourokuno = "T9234567890123";
    c.ClosingDay = kClosingMonthEnd;
    return c;
}

inline TItem SampleItem(const char* code, const char* furigana, const char* name,
                        std::int32_t tanka, bool keigen) {
    TItem item;
    item.Code = code;
    item.Furigana = Sj(furigana);
    item.Name = Sj(name);
    item.Tanka = tanka;
    item.Keigen = keigen;
    return item;
}
