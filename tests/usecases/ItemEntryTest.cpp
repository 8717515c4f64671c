// Items on the contents page, on every database of kTestDatabases: what is
// offered for a typed text, what a choice fills in on its line, and which
// stored item a line is found as.
#include "SampleMasters.h"
#include "TestDatabases.h"

#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/usecases/ItemEntry.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::vector<std::string> Codes(const std::vector<TItem>& items) {
    std::vector<std::string> codes;
    for (const TItem& item : items)
        codes.push_back(item.Code);
    return codes;
}

TLineRec Line(const char* hinmei, std::int32_t suryo, std::int32_t tanka, std::int32_t kingaku,
              bool keigen) {
    TLineRec line;
    line.Hinmei = Sj(hinmei);
    line.Suryo = suryo;
    line.Tanka = tanka;
    line.Kingaku = kingaku;
    line.Keigen = keigen;
    return line;
}

// Each test runs once for every database kind. A kind that cannot be opened here is skipped with
// its reason and does not fail.
class ItemEntry : public testing::TestWithParam<TDatabaseKind> {
  protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and the test body is then not run, so no test uses the
        // empty m_store.
        if (!m_database.connection)
            GTEST_SKIP() << m_database.skipped;
        m_store.emplace(*m_database.connection);
        // A100 is added before A101, but its reading sorts after it: both begin with ﾎﾞｰﾙﾍﾟﾝ, and
        // ｱｶ comes before ｸﾛ. Results in reading order therefore differ from the order of adding
        // and from the order of codes.
        for (TItem item : {SampleItem("A100", "ﾎﾞｰﾙﾍﾟﾝｸﾛ", "ボールペン 黒", 120, false),
                           SampleItem("A101", "ﾎﾞｰﾙﾍﾟﾝｱｶ", "ボールペン 赤", 130, false),
                           SampleItem("B200", "ｺﾋﾟｰﾖｳｼ", "コピー用紙 A4", 550, false),
                           SampleItem("XA10", "ｵﾁｬ", "緑茶 500ml", 98, true)})
            ASSERT_EQ(m_store->Add(item), MasterSave::Saved);
    }

    // Declared before m_store, so the connection is still open when the store that works on it is
    // destroyed.
    TOpenTestDatabase m_database{GetParam()};
    std::optional<TDbItemStore> m_store;
};

// The code must begin with the typed text, while reading and name may hold it anywhere. Blank
// input gives an empty list, not the whole master, and % is searched for as a plain character.
TEST_P(ItemEntry, ChoicesAreTheItemsOfCodePrefixReadingOrName) {
    const struct {
        const char* typed;
        std::vector<std::string> codes; // by reading, then code
    } cases[] = {
        {"A1", {"A101", "A100"}},   // code prefix; XA10 holds A1 inside only
        {"a10", {"A101", "A100"}},  // either case
        {"ﾎﾞｰﾙ", {"A101", "A100"}}, // reading
        {"用紙", {"B200"}},         // name
        {"500", {"XA10"}},          // inside the name
        {"ｱｶ", {"A101"}},           // inside the reading
        {"  ﾁｬ ", {"XA10"}},        // blanks around left out
        {"", {}},                   // nothing typed: nothing offered
        {"   ", {}},                //
        {"ノート", {}},             // nothing of that
        {"%", {}},                  // a pattern's sign is a letter
    };
    for (const auto& c : cases)
        EXPECT_EQ(Codes(ItemChoices(*m_store, Sj(c.typed))), c.codes) << c.typed;
}

TEST_P(ItemEntry, ChoicesStopAtTheirLimit) {
    // Two items match and the limit keeps one. It is A101, the first by reading, so the limit
    // applies after the sorting and not to the rows as they were added.
    EXPECT_EQ(Codes(ItemChoices(*m_store, Sj("ﾎﾞｰﾙ"), 1)), std::vector<std::string>{"A101"});
}

// Unlike the choices, this search wants the whole name. Blanks at the end of the line's text are
// ignored, and an empty name finds no item.
TEST_P(ItemEntry, LineIsFoundByItsNameWhole) {
    const struct {
        const char* hinmei;
        std::optional<std::string> code;
    } cases[] = {
        {"コピー用紙 A4", "B200"},
        {"コピー用紙 A4  ", "B200"},  // the field's blanks after it
        {"コピー用紙", std::nullopt}, // a part of a name is another name
        {"コピー用紙 A4 箱", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TItem> found = ItemNamed(*m_store, Line(c.hinmei, 0, 0, 0, false));
        // The found item is reduced to an optional code, so that finding nothing and finding the
        // wrong item are told apart in one comparison.
        EXPECT_EQ(found ? std::optional(found->Code) : std::nullopt, c.code) << c.hinmei;
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, ItemEntry, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.name); });

// FillLine replaces name, unit price and rate and leaves quantity and amount alone. The third case
// shows this: 3 at 80 made 240, and after the choice the price is 550 while the amount is still
// 240, not 1650. The rate flag is set in the second case and cleared in the third. The last name
// has 20 characters of two bytes each, which must arrive uncut.
TEST(ItemChoice, FillsNameUnitPriceAndRateButNotTheQuantity) {
    const struct {
        const char* what;
        TLineRec before;
        TItem item;
        TLineRec after;
    } cases[] = {
        {"typed start of a name, quantity already there", Line("ﾎﾞｰ", 12, 0, 0, false),
         SampleItem("A100", "ﾎﾞｰﾙﾍﾟﾝｸﾛ", "ボールペン 黒", 120, false),
         Line("ボールペン 黒", 12, 120, 0, false)},
        {"reduced-rate item on a standard line", Line("ﾘｮｸ", 0, 0, 0, false),
         SampleItem("XA10", "ｵﾁｬ", "緑茶 500ml", 98, true), Line("緑茶 500ml", 0, 98, 0, true)},
        {"standard item over a reduced line and its price", Line("ｺﾋﾟｰ", 3, 80, 240, true),
         SampleItem("B200", "ｺﾋﾟｰﾖｳｼ", "コピー用紙 A4", 550, false),
         Line("コピー用紙 A4", 3, 550, 240, false)},
        {"name of the full 40 bytes", Line("", 1, 0, 0, false),
         SampleItem("L1", "", "ああああああああああああああああああああ", 1, false),
         Line("ああああああああああああああああああああ", 1, 1, 0, false)},
    };
    for (const auto& c : cases) {
        TLineRec line = c.before;
        FillLine(line, c.item);
        EXPECT_EQ(line, c.after) << c.what;
    }
}

// WithLine goes the other way, from line to item. Name, unit price and rate come from the line,
// with the blank after the name dropped; code, reading, memo and ChangeCount stay as stored. The
// line's quantity 2 and amount 1100 do not enter the item.
TEST(ItemChoice, StoringALineOverAnItemKeepsItsCodeReadingAndMemo) {
    TItem stored = SampleItem("B200", "ｺﾋﾟｰﾖｳｼ", "コピー用紙", 500, false);
    stored.Memo = Sj("500枚");
    stored.ChangeCount = 4;
    TItem expected = stored;
    expected.Name = Sj("コピー用紙 A4");
    expected.Tanka = 550;
    expected.Keigen = true;
    EXPECT_EQ(WithLine(stored, Line("コピー用紙 A4 ", 2, 550, 1100, true)), expected);
}

} // namespace
