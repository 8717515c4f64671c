// Reading a drawing list in tests: its texts and rules, and a print job with
// its own document and settings.
#pragma once

#include "SampleDocument.h"

#include "core/doc/Document.h"
#include "core/print/DrawList.h"
#include "core/print/PrintJob.h"
#include "core/settings/OptionRec.h"

#include <optional>
#include <string>
#include <vector>

inline std::vector<TextOp> TextsOf(const DrawList& list) {
    std::vector<TextOp> texts;
    for (const DrawOp& op : list.ops)
        if (const auto* text = std::get_if<TextOp>(&op))
            texts.push_back(*text);
    return texts;
}

inline std::vector<LineOp> LinesOf(const DrawList& list) {
    std::vector<LineOp> lines;
    for (const DrawOp& op : list.ops)
        if (const auto* line = std::get_if<LineOp>(&op))
            lines.push_back(*line);
    return lines;
}

// Every text op with exactly this text, in drawing order.
inline std::vector<TextOp> TextsEqual(const DrawList& list, const std::string& text) {
    std::vector<TextOp> found;
    for (const TextOp& op : TextsOf(list))
        if (op.text == text)
            found.push_back(op);
    return found;
}

inline std::optional<TextOp> TextAt(const DrawList& list, int x, int y) {
    for (const TextOp& op : TextsOf(list))
        if (op.x == x && op.y == y)
            return op;
    return std::nullopt;
}

inline bool HasText(const DrawList& list, const std::string& text) {
    return !TextsEqual(list, text).empty();
}

inline TCompanyInfo Company(const char* adrs1, const char* adrs2, const char* meisyo,
                            const char* telno, const char* furi1, const char* furi2) {
    TCompanyInfo company;
    company.Adrs1 = adrs1;
    company.Adrs2 = adrs2;
    company.Meisyo = meisyo;
    company.Telno = telno;
    company.Furi1 = furi1;
    company.Furi2 = furi2;
    return company;
}

// A print job owning what it points at. At 254 dpi a device pixel is a tenth
// of a millimetre, so positions read straight from the layout tables.
struct TestJob {
    TDocument document;
    TOptionRec options;
    TRunOptions run;
    TPrintJob job;

    explicit TestJob(int prnKind) {
        job.Document = &document;
        job.Options = &options;
        job.Run = &run;
        job.PrnKind = KindOfTag(prnKind);
        job.DpiX = 254;
        job.DpiY = 254;
    }
    TestJob(const TestJob&) = delete;
    TestJob& operator=(const TestJob&) = delete;

    DrawList Draw() const { return DrawPrintJob(job); }
};
