// A known customer code fills the address page's addressee, and the
// addressee shown is stored as a customer, over a real customer list.
#include "SampleMasters.h"
#include "TestFiles.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/doc/DocRec.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/usecases/CustomerAddress.h"

#include <gtest/gtest.h>

namespace {

TAddressee Listed(const char* code) {
    const TCustomer c = HokuseiCustomer(code);
    return {c.Code, c.Yubin, c.Atena1, c.Atena2, c.Simei};
}

// The page's addressee from UTF-8 literals. The code is passed on unconverted, so a test that puts
// a Japanese character into it has to call Sj itself.
TAddressee Shown(const std::string& code, const char* yubin = "", const char* atena1 = "",
                 const char* atena2 = "", const char* simei = "") {
    return {code, yubin, Sj(atena1), Sj(atena2), Sj(simei)};
}

// A customer list with K0042 and two codes of 7 and 8 bytes, and a second
// connection to it as another PC.
class CustomerAddressTest : public ::testing::Test {
  protected:
    void SetUp() override {
        db::Migrate(connection);
        for (const char* code : {"K0042", "ABCDEFG", "ABCDEFGH"}) {
            TCustomer c = HokuseiCustomer(code);
            ASSERT_EQ(customers.Add(c), MasterSave::Saved);
        }
    }

    TempDir dir;
    db::TSqliteConnection connection{dir.File("Kestrin.db")};
    // A connection of its own to the same file: what it writes reaches `customers` through the
    // database and not through shared memory.
    db::TSqliteConnection otherPc{dir.File("Kestrin.db")};
    TDbCustomerStore customers{connection};
    TDbCustomerStore otherCustomers{otherPc};
};

// `kept` is the outcome when the text on the page is to stay and blanks alone are filled. The
// other outcome, the list's own data, is worked out by the test from the code in `kept`.
struct TFillCase {
    const char* name;
    TAddressee shown;
    bool known;
    TAddressee kept;
    const char* asked; // a field the question names; nullptr: no question
};

std::string Named(const ::testing::TestParamInfo<TFillCase>& info) {
    return info.param.name;
}

class AddressFillTest : public CustomerAddressTest,
                        public ::testing::WithParamInterface<TFillCase> {};

// The plan carries both outcomes, Kept and Replaced, ready for whichever answer the question gets.
// An unknown code leaves both equal to what is shown.
TEST_P(AddressFillTest, FillsTheEmptyFieldsAndAsksBeforeReplacingText) {
    const TFillCase& c = GetParam();
    const TAddressFill fill = PlanAddressFill(customers, c.shown);
    EXPECT_EQ(fill.Known, c.known);
    EXPECT_EQ(fill.Kept, c.kept);
    // The code in c.kept is the one that was looked up, trimmed and cut, so it and not
    // c.shown.Code finds the listed customer.
    if (c.known)
        EXPECT_EQ(fill.Replaced, Listed(c.kept.Code.c_str()));
    else
        EXPECT_EQ(fill.Replaced, c.shown);
    if (c.asked)
        EXPECT_NE(fill.Question.find(Sj(c.asked)), std::string::npos)
            << cp932::ToUtf8(fill.Question);
    else
        EXPECT_EQ(fill.Question, "");
}

// Differs from the list in postal code and address and leaves two fields empty, which makes it
// serve both as a partly filled page and as a change to register.
const TAddressee kTokyo = Shown("K0042", "100-0001", "東京都千代田区1-1", "", "");

// ABCDEFGHIJ is cut to its first 8 bytes, ABCDEFGH. ABCDEFG with 北 is 7 + 2 = 9 bytes in CP932; a
// cut at 8 would halve the character, so it is dropped whole and ABCDEFG is looked up. SameText
// differs from the list by a trailing blank, which raises no question and is kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddressFillTest,
    ::testing::Values(
        TFillCase{"EmptyFields", Shown("K0042"), true, Listed("K0042"), nullptr},
        TFillCase{"FilledFields", kTokyo, true,
                  TAddressee{"K0042", "100-0001", Sj("東京都千代田区1-1"), Sj("梅田ビル3階"),
                             Sj("株式会社北星商事")},
                  "東京都千代田区1-1 → 大阪府大阪市北区梅田1-1-1"},
        TFillCase{"PostalCodeOnlyDiffers", Shown("K0042", "100-0001"), true,
                  TAddressee{"K0042", "100-0001", Sj("大阪府大阪市北区梅田1-1-1"),
                             Sj("梅田ビル3階"), Sj("株式会社北星商事")},
                  "郵便番号: 100-0001 → 530-0001"},
        TFillCase{"SameText",
                  Shown("K0042", "530-0001", "大阪府大阪市北区梅田1-1-1 ", "梅田ビル3階",
                        "株式会社北星商事"),
                  true,
                  TAddressee{"K0042", "530-0001", Sj("大阪府大阪市北区梅田1-1-1 "),
                             Sj("梅田ビル3階"), Sj("株式会社北星商事")},
                  nullptr},
        TFillCase{"UnknownCode", Shown("K9999", "", "手書きの宛名"), false,
                  Shown("K9999", "", "手書きの宛名"), nullptr},
        TFillCase{"EmptyCode", Shown("  ", "", "手書きの宛名"), false,
                  Shown("  ", "", "手書きの宛名"), nullptr},
        TFillCase{"CodeWithBlanks", Shown(" K0042  "), true, Listed("K0042"), nullptr},
        TFillCase{"CodeCutAt8Bytes", Shown("ABCDEFGHIJ"), true, Listed("ABCDEFGH"), nullptr},
        TFillCase{"CodeCutOnACharacter", Shown("ABCDEFG" + Sj("北")), true, Listed("ABCDEFG"),
                  nullptr}),
    Named);

TEST_F(CustomerAddressTest, ANewCodeIsAddedWithTheAddresseeOnly) {
    TRegistration registration =
        PlanRegistration(customers, Shown("N001", "1000001", "東京都千代田区1-1", "", "新規商店"));
    ASSERT_EQ(registration.Step, RegistrationStep::Add) << cp932::ToUtf8(registration.Message);
    ASSERT_EQ(StoreRegistration(customers, registration), MasterSave::Saved);
    const std::optional<TCustomer> stored = customers.Get("N001");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Yubin, "100-0001"); // as the address page writes it
    EXPECT_EQ(stored->Atena1, Sj("東京都千代田区1-1"));
    EXPECT_EQ(stored->Simei, Sj("新規商店"));
    EXPECT_EQ(stored->Keisyo, ""); // the setting's honorific
    EXPECT_EQ(stored->Tel, "");
}

TEST_F(CustomerAddressTest, AListedCodeIsChangedOnlyInItsAddresseeAfterTheQuestion) {
    TRegistration registration = PlanRegistration(customers, kTokyo);
    ASSERT_EQ(registration.Step, RegistrationStep::Change);
    const std::string question = cp932::ToUtf8(registration.Message);
    EXPECT_NE(question.find("K0042"), std::string::npos) << question;
    EXPECT_NE(question.find("東京都千代田区1-1"), std::string::npos) << question;
    EXPECT_NE(question.find("530-0001 → 100-0001"), std::string::npos) << question;
    // The plan has been made and its question is ready, yet the list still holds the old address:
    // writing is left to StoreRegistration.
    EXPECT_EQ(customers.Get("K0042")->Atena1, Sj("大阪府大阪市北区梅田1-1-1")) << "asked first";
    ASSERT_EQ(StoreRegistration(customers, registration), MasterSave::Saved);
    const TCustomer stored = *customers.Get("K0042");
    EXPECT_EQ(stored.Atena1, Sj("東京都千代田区1-1"));
    // The page's empty fields replace the listed ones here, unlike in a fill, where they are the
    // ones filled from the list.
    EXPECT_EQ(stored.Atena2, "");
    EXPECT_EQ(stored.Simei, "");
    EXPECT_EQ(stored.Tel, "06-0000-0000");
    EXPECT_EQ(stored.Furigana, Sj("ﾎｸｾｲｼｮｳｼﾞ"));
}

TEST_F(CustomerAddressTest, TheSameAddresseeChangesNothing) {
    const TRegistration registration = PlanRegistration(customers, Listed("K0042"));
    EXPECT_EQ(registration.Step, RegistrationStep::Same);
    EXPECT_NE(registration.Message.find("K0042"), std::string::npos);
}

// The second name has 16 full-width characters, 32 bytes in CP932, which is too long for a
// customer's name.
TEST_F(CustomerAddressTest, AnAddresseeThatCannotBeACustomerIsRefusedWithItsReasons) {
    const struct {
        TAddressee addressee;
        const char* reason;
    } cases[] = {
        {Shown("  ", "", "宛名だけ"), "得意先コードを入力して下さい。"},
        {Shown("K0042", "", "", "", "とても長い氏名の会社です株式会社"), "氏名が長すぎます"},
    };
    for (const auto& c : cases) {
        const TRegistration registration = PlanRegistration(customers, c.addressee);
        EXPECT_EQ(registration.Step, RegistrationStep::Refused) << c.reason;
        EXPECT_NE(registration.Message.find(Sj(c.reason)), std::string::npos)
            << cp932::ToUtf8(registration.Message);
    }
    // The stored customer is compared whole, with ChangeCount still at 1 from the Add in SetUp, so
    // a refused plan that had altered a field or the count would show here.
    EXPECT_EQ(*customers.Get("K0042"), [] {
        TCustomer c = HokuseiCustomer("K0042");
        c.ChangeCount = 1;
        return c;
    }());
}

// Another PC's change between the question and the answer is not written
// over: the store says so, and a plan read again keeps the other's change
// to the fields the addressee does not hold.
TEST_F(CustomerAddressTest, AnotherPcsChangeSinceThePlanIsNotWrittenOver) {
    TRegistration registration = PlanRegistration(customers, kTokyo);
    ASSERT_EQ(registration.Step, RegistrationStep::Change);
    // The other PC reads after the plan was made and saves before the plan is stored, so the plan
    // now rests on an outdated customer.
    TCustomer other = *otherCustomers.Get("K0042");
    other.Tel = "06-1111-1111";
    ASSERT_EQ(otherCustomers.Change(other), MasterSave::Saved);

    EXPECT_EQ(StoreRegistration(customers, registration), MasterSave::ChangedByAnother);
    EXPECT_EQ(customers.Get("K0042")->Atena1, Sj("大阪府大阪市北区梅田1-1-1"));

    // The second plan reads the customer as the other PC left it, so storing it changes the
    // address and keeps the new Tel.
    registration = PlanRegistration(customers, kTokyo);
    ASSERT_EQ(registration.Step, RegistrationStep::Change);
    ASSERT_EQ(StoreRegistration(customers, registration), MasterSave::Saved);
    const TCustomer stored = *customers.Get("K0042");
    EXPECT_EQ(stored.Atena1, Sj("東京都千代田区1-1"));
    EXPECT_EQ(stored.Tel, "06-1111-1111");
}

TEST_F(CustomerAddressTest, ACodeAnotherPcAddedSinceThePlanIsNotWrittenOver) {
    TRegistration registration = PlanRegistration(customers, Shown("N002", "", "こちらの宛名"));
    ASSERT_EQ(registration.Step, RegistrationStep::Add);
    TCustomer other = HokuseiCustomer("N002");
    ASSERT_EQ(otherCustomers.Add(other), MasterSave::Saved);
    // The plan says Add, but the code has been taken meanwhile; the store answers CodeTaken rather
    // than turning the addition into a change. A new plan then finds the code and proposes a
    // change.
    EXPECT_EQ(StoreRegistration(customers, registration), MasterSave::CodeTaken);
    EXPECT_EQ(customers.Get("N002")->Atena1, Sj("大阪府大阪市北区梅田1-1-1"));
    EXPECT_EQ(PlanRegistration(customers, Shown("N002", "", "こちらの宛名")).Step,
              RegistrationStep::Change);
}

TEST(AddresseeTest, TheHeaderHoldsWhatIsPutIntoIt) {
    THeadRec head;
    head.Atena2 = Sj("残る行");
    head.Biko2 = Sj("備考");
    const TAddressee addressee = Shown("K0042", "530-0001", "宛名一", "", "氏名");
    // Atena2 is empty in the addressee and has to overwrite the line left in the header, while
    // Biko2 lies outside the addressee and stays.
    SetAddressee(head, addressee);
    EXPECT_EQ(AddresseeOf(head), addressee);
    EXPECT_EQ(head.Biko2.str(), Sj("備考"));
}

} // namespace
