/*
 * Builds document numbers from a pattern and looks up whether a number was issued before. Pieces
 * splits the pattern once, and Expanded joins the pieces again with a counter function that
 * differs by use: zeros to measure the width, the field as written for the scope, padded digits
 * for the number. ProposeNumber runs the chain: check the pattern, take a counter for its scope,
 * expand. ProposeDocumentNumber puts the outcome into the session, while IssuedWithNumber and
 * NumberUsedQuestion serve the moment of printing.
 */
#include "core/usecases/DocumentNumber.h"

#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/session/MainState.h"

#include <cstdio>

namespace {

// One piece of a pattern: literal text, a date field or the counter.
struct TPiece {
    // Unknown keeps a field with an unusable name apart from text, so that NumberPatternProblem
    // can quote it.
    enum class Type { Text, Year4, Year2, Month, Day, Counter, Unknown };
    Type What = Type::Text;
    std::string Text;       // the bytes as written
    std::size_t Digits = 0; // of the counter
};

// Names must match exactly, in small letters. One or more n's and nothing else make a counter;
// "{}" and "{YYYY}" are Unknown.
TPiece::Type FieldType(std::string_view name) {
    using Type = TPiece::Type;
    if (name == "yyyy")
        return Type::Year4;
    if (name == "yy")
        return Type::Year2;
    if (name == "mm")
        return Type::Month;
    if (name == "dd")
        return Type::Day;
    if (!name.empty() && name.find_first_not_of('n') == std::string_view::npos)
        return Type::Counter;
    return Type::Unknown;
}

// The pieces of `pattern`; a "{" without its "}" is text.
std::vector<TPiece> Pieces(std::string_view pattern) {
    // "A{yy}-{nnn}" gives four pieces: text "A", Year2, text "-" and a Counter of 3 digits.
    std::vector<TPiece> pieces;
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t open = pattern.find('{', at);
        // Without a "{" the missing position is carried over to `close`, so the one test below
        // covers both a missing "{" and a missing "}".
        const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open);
        if (close == std::string_view::npos) {
            pieces.push_back({TPiece::Type::Text, std::string(pattern.substr(at)), 0});
            break;
        }
        if (open > at)
            pieces.push_back({TPiece::Type::Text, std::string(pattern.substr(at, open - at)), 0});
        // `name` leaves out the braces while the piece's text keeps them: for "{nnn}" the name is
        // "nnn", whose length 3 becomes the digits.
        const std::string_view name = pattern.substr(open + 1, close - open - 1);
        pieces.push_back(
            {FieldType(name), std::string(pattern.substr(open, close - open + 1)), name.size()});
        at = close + 1;
    }
    return pieces;
}

// `digits` is a minimum: with 3 digits, 7 gives "007" and 1234 gives "1234".
std::string Padded(std::int64_t value, std::size_t digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld", static_cast<int>(digits),
                  static_cast<long long>(value));
    return text;
}

// `pieces` with the date fields of `day` put in, and the counter as
// `counter` gives it.
template <typename Counter>
std::string Expanded(const std::vector<TPiece>& pieces, const TNumberDay& day, Counter counter) {
    using Type = TPiece::Type;
    std::string text;
    for (const TPiece& piece : pieces) {
        switch (piece.What) {
        case Type::Text:
        case Type::Unknown:
            text += piece.Text;
            break;
        case Type::Year4:
            text += Padded(day.Year, 4);
            break;
        case Type::Year2:
            text += Padded(day.Year % 100, 2);
            break;
        case Type::Month:
            text += Padded(day.Month, 2);
            break;
        case Type::Day:
            text += Padded(day.Day, 2);
            break;
        case Type::Counter:
            // The function gets the whole piece, so it can use either the text as written or the
            // number of digits.
            text += counter(piece);
            break;
        }
    }
    return text;
}

std::size_t CountOf(const std::vector<TPiece>& pieces, TPiece::Type type) {
    std::size_t count = 0;
    for (const TPiece& piece : pieces)
        count += piece.What == type;
    return count;
}

} // namespace

std::string NumberPatternProblem(std::string_view pattern) {
    if (pattern.empty())
        return {};
    const std::vector<TPiece> pieces = Pieces(pattern);
    for (const TPiece& piece : pieces)
        if (piece.What == TPiece::Type::Unknown)
            return Sj("整理番号の形式に使えない項目 ") + piece.Text +
                   Sj(" があります。{yyyy} {yy} {mm} {dd} と連番の {nnn} が使えます。");
    // No counter would give every document of a scope the same number, and a second one would only
    // repeat the first.
    if (CountOf(pieces, TPiece::Type::Counter) != 1)
        return Sj("整理番号の形式には連番 ({nnn} のように n の数が桁数) を1つ入れて下さい。");
    // Date fields have a fixed width, so one sample day measures them for all days. "{yyyy}-{nnn}"
    // comes to 4 + 1 + 3 = 8 bytes and fits; "{yy}{mm}-{nnnn}" comes to 9 and is refused.
    const std::string widest = Expanded(pieces, TNumberDay{2000, 12, 31}, [](const TPiece& piece) {
        return std::string(piece.Digits, '0');
    });
    if (widest.size() > kSeiriWidth)
        return Sj("整理番号の形式では番号が ") + std::to_string(widest.size()) +
               Sj(" バイトになります。整理番号は ") + std::to_string(kSeiriWidth) +
               Sj(" バイトまでです (全角文字は2バイト)。");
    return {};
}

std::string NumberScope(std::string_view pattern, const TNumberDay& day) {
    // "{yy}-{nnn}" in 2025 gives "25-{nnn}". Changing the pattern's text or its number of n's
    // therefore makes another scope with its own count.
    return Expanded(Pieces(pattern), day, [](const TPiece& piece) { return piece.Text; });
}

std::optional<std::string> ExpandNumber(std::string_view pattern, const TNumberDay& day,
                                        std::int64_t counter) {
    std::string number = Expanded(Pieces(pattern), day, [counter](const TPiece& piece) {
        return Padded(counter, piece.Digits);
    });
    // A counter may outgrow its n's as long as the whole fits: 1000 in "{nnn}" is 4 bytes and
    // passes, but in "{yyyy}-{nnn}" it makes 9 and gives nothing.
    if (number.size() > kSeiriWidth)
        return std::nullopt;
    return number;
}

std::optional<std::string> ProposeNumber(std::string_view pattern, const TNumberDay& day,
                                         const NumberCounter& take, std::string& problem) {
    // Checked before `take`, so a missing or bad pattern uses up no counter. `problem` is left as
    // it was in this case.
    if (pattern.empty() || !NumberPatternProblem(pattern).empty())
        return std::nullopt;
    // The counter is taken before it is known to fit, so a number that turns out too wide has used
    // its counter.
    const std::int64_t counter = take(cp932::ToUtf8(NumberScope(pattern, day)));
    std::optional<std::string> number = ExpandNumber(pattern, day, counter);
    if (!number)
        problem = Sj("整理番号の連番 ") + std::to_string(counter) + Sj(" が ") +
                  std::to_string(kSeiriWidth) +
                  Sj(" バイトに入りません。オプション画面で整理番号の形式の桁数を増やして下さい。");
    return number;
}

bool ProposeDocumentNumber(TMainState& session, const TNumberDay& day, const NumberCounter& take,
                           std::string& problem) {
    const std::optional<std::string> number =
        ProposeNumber(session.Options.SeiriFormat, day, take, problem);
    if (!number)
        return false;
    // The number must be in the header before the snapshot is taken; otherwise it would count as a
    // change by the user.
    session.Document.Doc.Head.Seiri = *number;
    session.Document.TakeSnapshot();
    return true;
}

std::optional<TIssueRowView> IssuedWithNumber(const TIssueLogRead& log, PrintKind kind,
                                              std::string_view seiri) {
    // The log's texts are UTF-8, so the number is converted before it is compared. Only the number
    // asked for is trimmed.
    const std::string number = cp932::ToUtf8(TrimBlanks(seiri));
    if (number.empty())
        return std::nullopt;
    for (const TIssueRowView& row : log.rows)
        if (row.Kind == PrintKindName(kind) && row.Seiri == number)
            return row;
    return std::nullopt;
}

std::string NumberUsedQuestion(const TIssueRowView& issued) {
    const std::string text = "整理番号 " + std::string(issued.Seiri) + " は " +
                             std::string(issued.IssuedAt.substr(0, 10)) + " に発行した" +
                             std::string(issued.Kind) + " (" + std::string(issued.Simei) +
                             ") で使われています。\rこのまま印字しますか?";
    // The text is put together in UTF-8 and converted once. If it cannot be written in code page
    // 932, a plain question without the record's details is asked instead.
    return cp932::FromUtf8(text).value_or(Sj("整理番号は発行済みの書類で使われています。"
                                             "\rこのまま印字しますか?"));
}
