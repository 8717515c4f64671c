// The options page's rules without its widgets: the lists' items, what Enter
// shows, what a save writes, offsets, the parts button and the notes.
#include "core/settings/OptionFields.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

using K = SettingKey;

// One row: a stored number, the items of the list it selects from, and the position expected, -1
// for none. The list's name serves the failure text.
struct ListCase {
    const char* list;
    std::span<const char* const> items;
    std::int32_t value;
    std::int32_t index;
};

// googletest finds this function by argument-dependent lookup and prints a failing row with it, so
// it has to stay in the namespace of ListCase.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.list << " " << c.value;
}

class ListItemIndexTest : public testing::TestWithParam<ListCase> {};

// The detail slip has four forms, the total invoice five, the rounding three.
TEST_P(ListItemIndexTest, AValueOutsideTheItemsIsNone) {
    EXPECT_EQ(ListItemIndex(GetParam().value, GetParam().items), GetParam().index);
}

// The cases sit on both sides of each list's end: 3 and 4 for four items, 4 and 5 for five, 2 and
// 3 for three. Negative numbers and the largest int32 must give -1 as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListItemIndexTest,
    testing::Values(
        ListCase{"meisai", DetailSlipForms(), 0, 0}, ListCase{"meisai", DetailSlipForms(), 3, 3},
        ListCase{"meisai", DetailSlipForms(), 4, -1}, ListCase{"meisai", DetailSlipForms(), -1, -1},
        ListCase{"goukei", TotalInvoiceForms(), 4, 4},
        ListCase{"goukei", TotalInvoiceForms(), 5, -1}, ListCase{"hasu", TaxRoundings(), 2, 2},
        ListCase{"hasu", TaxRoundings(), 3, -1}, ListCase{"hasu", TaxRoundings(), -7, -1},
        ListCase{"hasu", TaxRoundings(), std::numeric_limits<std::int32_t>::max(), -1}));

// Goukei is -1, outside its list, to show below that a save passes the number on as it stands
// instead of correcting it.
TOptionRec StoredOptions() {
    TOptionRec options;
    options.Syohi = 8;
    options.Syohi2 = 6;
    options.Skip1v = 1.26f;
    options.Skip1h = -0.5f;
    options.Skip21 = 0;
    options.Skip22 = 7;
    options.Meisai = 2;
    options.Goukei = -1;
    options.PrnPos = 1;
    options.Hasu = 1;
    options.Hikae = 0;
    options.Uchizei = 1;
    return options;
}

TEST(TextAfterEnterTest, RatesAsWholeNumbersOffsetsToATenthOthersAsTyped) {
    const TOptionRec stored = StoredOptions();
    // No value means that the field keeps what was typed. The offsets are made from the stored
    // floats: 1.26 shows as " 1.3", with a blank where a minus sign would stand.
    const std::pair<SettingKey, std::optional<std::string>> cases[] = {
        {K::Syohi, "8"},           {K::Syohi2, "6"},
        {K::Skip1v, " 1.3"},       {K::Skip1h, "-0.5"},
        {K::Skip21, " 0.0"},       {K::Skip22, " 7.0"},
        {K::Meisyo, std::nullopt}, {K::Gengo, std::nullopt},
        {K::Keisyo, std::nullopt}, {K::Tourokuno, std::nullopt},
    };
    for (const auto& [key, text] : cases) {
        EXPECT_EQ(TextAfterEnter(key, stored), text) << Setting(key).name;
    }
}

TEST(PageTextKeysTest, TheOffsetsAreAmongThePageTexts) {
    std::vector<SettingKey> offsets;
    for (const SettingKey key : PageTextKeys()) {
        EXPECT_TRUE(IsPageTextKey(key));
        if (IsOffsetKey(key)) {
            offsets.push_back(key);
        }
    }
    // The vectors are compared with their order, so the offsets have to come in this sequence from
    // PageTextKeys, and none twice.
    EXPECT_EQ(offsets, (std::vector{K::Skip1v, K::Skip1h, K::Skip21, K::Skip22}));
    for (const SettingKey key : {K::Drive, K::Meisai, K::Hikae, K::Meisyo2, K::Reduce}) {
        EXPECT_FALSE(IsPageTextKey(key)) << Setting(key).name;
    }
}

// Every saved key gets its text: the page's texts as they are shown, the
// numbers from the options, the data directory as key Drive.
TEST(SavedOptionTextTest, EverySavedKeyFromThePageOrTheOptions) {
    const TOptionRec options = StoredOptions();
    const auto pageText = [](SettingKey key) { return std::string("page:") + Setting(key).name; };
    std::vector<std::pair<std::string, std::string>> saved;
    for (const TSettingKey& key : SettingKeys()) {
        if (key.saved) {
            saved.emplace_back(key.name,
                               SavedOptionText(key.id, pageText, options, "/srv/kestrin", "K.INI"));
        }
    }
    // The pairs are compared in order, so moving a saved key within SettingKeys changes this list
    // too.
    const std::vector<std::pair<std::string, std::string>> expected{
        {"Meisyo", "page:Meisyo"},
        {"Adrs1", "page:Adrs1"},
        {"Adrs2", "page:Adrs2"},
        {"Telno", "page:Telno"},
        {"Furi1", "page:Furi1"},
        {"Furi2", "page:Furi2"},
        {"Syohi", "page:Syohi"},
        {"Gengo", "page:Gengo"},
        {"Keisyo", "page:Keisyo"},
        {"Skip1v", "page:Skip1v"},
        {"Skip1h", "page:Skip1h"},
        {"Skip21", "page:Skip21"},
        {"Skip22", "page:Skip22"},
        {"Drive", "/srv/kestrin"},
        {"Meisai", "2"},
        {"Goukei", "-1"},
        {"PrnPos", "1"},
        {"Tourokuno", "page:Tourokuno"},
        {"Syohi2", "page:Syohi2"},
        {"Hasu", "1"},
        {"Hikae", "0"},
        {"Uchizei", "1"},
        {"SeiriFormat", "page:SeiriFormat"},
    };
    EXPECT_EQ(saved, expected);
}

TEST(SavedOptionTextTest, TheRootIsSavedAsASlash) {
    const auto pageText = [](SettingKey) { return std::string(); };
    // An empty data directory stands for the root; the file gets "/" for it, so that it differs
    // from a key without a value.
    EXPECT_EQ(SavedOptionText(K::Drive, pageText, TOptionRec(), "", "K.INI"), "/");
}

TEST(SavedOptionTextTest, ADataDirectoryCodePage932CannotHoldRaisesTheWriteError) {
    const auto pageText = [](SettingKey) { return std::string(); };
    try {
        // The ü in the directory is what raises the error. The file name is passed for the
        // message, which names it.
        SavedOptionText(K::Drive, pageText, TOptionRec(), "/home/m\xC3\xBCller/other",
                        "/tmp/K.INI");
        FAIL() << "no write error";
    } catch (const EWriteError& error) {
        EXPECT_EQ(std::string(error.what()),
                  Sj("ファイル /tmp/K.INI に書き込めません。\n"
                     "データの保存場所の名前に使えない文字があります。"));
    }
}

TEST(OffsetTextTest, OneDecimalInFourCharacters) {
    // Four characters are the least width, filled with blanks on the left: 123.4 takes five. 1.26
    // is rounded to 1.3 and 0.05 to 0.1.
    const std::pair<double, const char*> cases[] = {
        {0.0, " 0.0"},  {1.26, " 1.3"}, {-2.5, "-2.5"},
        {12.0, "12.0"}, {0.05, " 0.1"}, {123.4, "123.4"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(OffsetText(value), text) << value;
    }
}

TEST(PrnPosTest, TheButtonCyclesThroughThreeCaptions) {
    std::int32_t prnPos = 0;
    std::vector<std::string> captions;
    for (int i = 0; i < 4; ++i) {
        // From 0 the steps are 1, 2, 0 and 1. A step without a caption would put "?" into the list
        // and fail the comparison.
        prnPos = NextPrnPos(prnPos);
        captions.push_back(PrnPosCaption(prnPos).value_or("?"));
    }
    EXPECT_EQ(captions, (std::vector<std::string>{" CB", "UCB", "UC ", " CB"}));
}

TEST(PrnPosTest, StoredValuesOutsideTheRange) {
    // At load the stored value is stepped back and then up by the button.
    EXPECT_EQ(NextPrnPos(7 - 1), 0);
    // Too large a value returns to 0, as 6 does above, but a negative one just moves up by one: -4
    // gives -3, which has no caption.
    EXPECT_EQ(NextPrnPos(-3 - 1), -3);
    EXPECT_FALSE(PrnPosCaption(-3).has_value());
    // Adding one to the largest int32 as a signed number is undefined in C++, so the step has to
    // wrap in a defined way, to the smallest int32.
    EXPECT_EQ(NextPrnPos(std::numeric_limits<std::int32_t>::max()),
              std::numeric_limits<std::int32_t>::min());
}

TEST(PrnPosTest, EnabledForTheThreePartForms) {
    const std::pair<int, bool> cases[] = {{-1, false}, {0, false}, {1, false},
                                          {2, true},   {3, true},  {4, true}};
    for (const auto& [goukei, enabled] : cases) {
        EXPECT_EQ(PrnPosEnabled(goukei), enabled) << goukei;
    }
}

TEST(TaxRateMessageTest, OneLineDownTwoLinesUpNoneUnchanged) {
    const std::string first = Sj("変更後は記憶して再起動が必要");
    // The new rate comes first and the last one second, so 5, 3 is a rise. The two lines are
    // joined by a bare CR.
    EXPECT_EQ(TaxRateChangeMessage(5, 3), first + "\r" + Sj("消費税率Up・許すまじ！"));
    EXPECT_EQ(TaxRateChangeMessage(10, 8), first + "\r" + Sj("消費税率Up・許すまじ！"));
    EXPECT_EQ(TaxRateChangeMessage(3, 5), first);
    EXPECT_FALSE(TaxRateChangeMessage(3, 3).has_value());
}

TEST(CompanyNameMissingTest, WarnsUntilACompanyNameIsSet) {
    EXPECT_EQ(CompanyNameMissingMessage(""), Sj("オプション画面を設定／記憶して下さい。"));
    EXPECT_FALSE(CompanyNameMissingMessage(Sj("南風")).has_value());
    // The check is for an empty text alone: a single blank counts as a name.
    EXPECT_FALSE(CompanyNameMissingMessage(" ").has_value());
}

} // namespace
