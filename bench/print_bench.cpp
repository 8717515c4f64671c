// Printing each of the nine form variants to a PDF file, beside a bare
// QPainter page with the same number of texts and rules: the floor for this
// toolkit. After the runs a table gives each variant's time as a ratio to its
// floor.
#include "SampleDocument.h"

#include "doc/Document.h"
#include "platform/Cp932.h"
#include "print/DrawListPainter.h"
#include "print/PrintJob.h"
#include "settings/OptionRec.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>

namespace {

constexpr int kDpi = 600;

struct Variant {
    const char* name;
    int prnKind;
    int meisai;
    int goukei;
};

constexpr Variant kVariants[] = {
    {"Meisai0_B5", 3, 0, 0}, {"Meisai1_A4", 3, 1, 0}, {"Meisai2_B5", 3, 2, 0},
    {"Meisai3_A4", 3, 3, 0}, {"GoukeiA4", 4, 0, 0},   {"GB942", 4, 0, 1},
    {"GB1147", 4, 0, 2},     {"GB1188", 4, 0, 3},     {"GB1189", 4, 0, 4},
};

TOptionRec Options(const Variant& variant) {
    TOptionRec options;
    options.Company1.Meisyo = Sj("有限会社　ケストリン");
    options.Company1.Adrs1 = Sj("大阪府大阪市北区梅田１－１－１");
    options.Company1.Telno = Sj("TEL 06-1234-5678");
    options.Company1.Furi1 = Sj("北星銀行　梅田支店　普通 1234567");
    options.Syohi = 10;
    options.Gengo = Sj("令和");
    options.Keisyo = Sj("様");
    options.Meisai = variant.meisai;
    options.Goukei = variant.goukei;
    options.PrnPos = 2;
    return options;
}

QString PdfPath(const char* name) {
    return QDir::tempPath() + QStringLiteral("/kestrin_bench_%1.pdf").arg(name);
}

std::unique_ptr<QPrinter> PdfPrinter(const char* name) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kDpi);
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    printer->setOutputFileName(PdfPath(name));
    return printer;
}

struct Counts {
    int texts = 0;
    int lines = 0;
};

Counts CountOps(const DrawList& list) {
    Counts counts;
    for (const DrawOp& op : list.ops)
        std::holds_alternative<TextOp>(op) ? ++counts.texts : ++counts.lines;
    return counts;
}

void BM_Form(benchmark::State& state, Variant variant) {
    const TDocument doc = SampleDocument(kLineCount);
    const TOptionRec options = Options(variant);
    const TRunOptions run;
    TPrintJob job{&doc, &options, &run, variant.prnKind, 1, 0, kDpi, kDpi};
    for (auto _ : state) {
        const auto printer = PdfPrinter(variant.name);
        const DrawList list = DrawPrintJob(job);
        QPainter painter(printer.get());
        PaintDrawList(painter, list);
        painter.end();
    }
}

// The same number of texts and rules with one font and one pen.
void BM_Floor(benchmark::State& state, Variant variant) {
    const TDocument doc = SampleDocument(kLineCount);
    const TOptionRec options = Options(variant);
    const TRunOptions run;
    const Counts counts =
        CountOps(DrawPrintJob({&doc, &options, &run, variant.prnKind, 1, 0, kDpi, kDpi}));
    const QString text = QStringLiteral("事務用品セット 1,234");
    for (auto _ : state) {
        const auto printer = PdfPrinter("floor");
        QPainter painter(printer.get());
        painter.setFont(QFont(QStringLiteral("IPAMincho"), 10));
        for (int i = 0; i < counts.texts; ++i)
            painter.drawText(QPointF(100, 100 + 40 * (i % 100)), text);
        painter.setPen(QPen(Qt::black, 3));
        for (int i = 0; i < counts.lines; ++i)
            painter.drawLine(QPointF(100, 60 + 40 * (i % 100)), QPointF(3000, 60 + 40 * (i % 100)));
        painter.end();
    }
    state.counters["texts"] = counts.texts;
    state.counters["rules"] = counts.lines;
}

// Keeps the mean time of every run by name for the ratio table.
class RatioReporter final : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.iterations > 0 && run.run_type == Run::RT_Iteration)
                m_seconds[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void PrintRatios() const {
        std::printf("\n%-12s %12s\n", "variant", "form/floor");
        for (const Variant& variant : kVariants) {
            const auto form = m_seconds.find(std::string("Form/") + variant.name);
            const auto floor = m_seconds.find(std::string("Floor/") + variant.name);
            if (form == m_seconds.end() || floor == m_seconds.end() || floor->second <= 0)
                continue;
            std::printf("%-12s %12.2f\n", variant.name, form->second / floor->second);
        }
    }

  private:
    std::map<std::string, double> m_seconds;
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Variant& variant : kVariants) {
        benchmark::RegisterBenchmark((std::string("Form/") + variant.name).c_str(), BM_Form,
                                     variant)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("Floor/") + variant.name).c_str(), BM_Floor,
                                     variant)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    for (const Variant& variant : kVariants)
        QFile::remove(PdfPath(variant.name));
    QFile::remove(PdfPath("floor"));
    return 0;
}
