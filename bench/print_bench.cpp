// Printing each of the nine form variants to a PDF file, beside its floor: a
// bare QPainter page with the same texts at the same places in the same two
// fonts (IPAMincho, IPAGothic) and the same rules, drawn straight from lists
// made before the clock starts. Every iteration prints the form and its floor
// once each, in turns, so that a busy machine slows both alike. After the runs
// one line per variant gives the ratio of the medians, and the medians with
// their min-max.
//
//   print_bench [Google Benchmark options, e.g. --benchmark_min_time=2]
#include "Median.h"

#include "SampleDocument.h"

#include "core/doc/Document.h"
#include "core/platform/Cp932.h"
#include "core/print/PrintJob.h"
#include "core/settings/OptionRec.h"
#include "ui/platform/QtText.h"
#include "ui/print/DrawListPainter.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// The job, the list and both printers share this resolution. PaintFloor draws the list's
// coordinates unscaled, so a printer at another resolution would give its page the wrong size.
constexpr int kDpi = 600;

struct Variant {
    const char* name;
    PrintKind prnKind;
    int meisai;
    int goukei;
};

constexpr Variant kVariants[] = {
    {"Meisai0_B5", PrintKind::Seikyu, 0, 0}, {"Meisai1_A4", PrintKind::Seikyu, 1, 0},
    {"Meisai2_B5", PrintKind::Seikyu, 2, 0}, {"Meisai3_A4", PrintKind::Seikyu, 3, 0},
    {"GoukeiA4", PrintKind::Goukei, 0, 0},   {"GB942", PrintKind::Goukei, 0, 1},
    {"GB1147", PrintKind::Goukei, 0, 2},     {"GB1188", PrintKind::Goukei, 0, 3},
    {"GB1189", PrintKind::Goukei, 0, 4},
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

std::unique_ptr<QPrinter> PdfPrinter(const QString& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setResolution(kDpi);
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    printer->setOutputFileName(path);
    return printer;
}

// The floor's page: what the form draws, as plain painter calls.
struct FloorText {
    QString text;
    QPointF baseline;
    int font; // into FloorPage::fonts
};

struct FloorPage {
    std::vector<QFont> fonts;
    std::vector<FloorText> texts;
    std::vector<std::pair<QLineF, QPen>> rules;
};

FloorPage FloorOf(const DrawList& list) {
    FloorPage page;
    std::map<std::string, int> fontIndex;
    for (const DrawOp& op : list.ops) {
        if (const auto* text = std::get_if<TextOp>(&op)) {
            const QFont font = QtFontOf(text->font, list.dpiX);
            const auto [at, added] =
                fontIndex.try_emplace(font.toString().toStdString(), int(page.fonts.size()));
            if (added)
                page.fonts.push_back(font);
            const qreal ascent = QFontMetricsF(font).ascent();
            page.texts.push_back(
                {ToQt(text->text), QPointF(text->x, text->y + ascent), at->second});
        } else {
            const LineOp& line = std::get<LineOp>(op);
            page.rules.push_back({QLineF(line.x1, line.y1, line.x2, line.y2),
                                  QPen(Qt::black, std::max(line.width, 1),
                                       line.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine)});
        }
    }
    return page;
}

void PaintFloor(QPrinter& printer, const FloorPage& page) {
    QPainter painter(&printer);
    for (const FloorText& text : page.texts) {
        painter.setFont(page.fonts[static_cast<std::size_t>(text.font)]);
        painter.drawText(text.baseline, text.text);
    }
    for (const auto& [line, pen] : page.rules) {
        painter.setPen(pen);
        painter.drawLine(line);
    }
    painter.end();
}

template <typename Work> double Milliseconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Milliseconds. Both vectors grow by one in each iteration, so the same index in both belongs to
// the same turn.
struct Samples {
    std::vector<double> form;
    std::vector<double> floor;
};

std::map<std::string, Samples>& AllSamples() {
    static std::map<std::string, Samples> samples;
    return samples;
}

// Each iteration prints the form and its floor, the one first that went
// second the time before; the iteration's time is the form's.
void BM_Print(benchmark::State& state, Variant variant) {
    const TDocument doc = SampleDocument(kLineCount);
    const TOptionRec options = Options(variant);
    const TRunOptions run;
    const TPrintJob job{&doc, &options, &run, variant.prnKind, 1, 0, kDpi, kDpi};
    const FloorPage floorPage = FloorOf(DrawPrintJob(job));
    const QString formPath = PdfPath(variant.name);
    const QString floorPath = PdfPath("floor");
    const auto form = [&] {
        const auto printer = PdfPrinter(formPath);
        const DrawList list = DrawPrintJob(job);
        QPainter painter(printer.get());
        PaintDrawList(painter, list);
        painter.end();
    };
    const auto floor = [&] {
        const auto printer = PdfPrinter(floorPath);
        PaintFloor(*printer, floorPage);
    };
    // Once each untimed: the first use of a font loads it.
    form();
    floor();
    Samples& samples = AllSamples()[variant.name];
    bool formFirst = samples.form.size() % 2 == 0;
    for (auto _ : state) {
        double formMs = 0;
        double floorMs = 0;
        if (formFirst) {
            formMs = Milliseconds(form);
            floorMs = Milliseconds(floor);
        } else {
            floorMs = Milliseconds(floor);
            formMs = Milliseconds(form);
        }
        formFirst = !formFirst;
        samples.form.push_back(formMs);
        samples.floor.push_back(floorMs);
        state.SetIterationTime(formMs / 1000);
    }
    state.counters["floor_ms"] = Median(samples.floor);
    state.counters["ratio"] = Median(samples.form) / Median(samples.floor);
    state.counters["texts"] = static_cast<double>(floorPage.texts.size());
    state.counters["rules"] = static_cast<double>(floorPage.rules.size());
}

void PrintRatios() {
    for (const Variant& variant : kVariants) {
        const auto found = AllSamples().find(variant.name);
        if (found == AllSamples().end() || found->second.form.empty())
            continue;
        const Samples& s = found->second;
        const auto [formMin, formMax] = std::minmax_element(s.form.begin(), s.form.end());
        const auto [floorMin, floorMax] = std::minmax_element(s.floor.begin(), s.floor.end());
        std::printf("print %-10s: ratio %.2f  form %.2f ms [%.2f-%.2f]  floor %.2f ms "
                    "[%.2f-%.2f]  (%zu runs)\n",
                    variant.name, Median(s.form) / Median(s.floor), Median(s.form), *formMin,
                    *formMax, Median(s.floor), *floorMin, *floorMax, s.form.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    for (const Variant& variant : kVariants) {
        benchmark::RegisterBenchmark((std::string("Print/") + variant.name).c_str(), BM_Print,
                                     variant)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    PrintRatios();
    for (const Variant& variant : kVariants)
        QFile::remove(PdfPath(variant.name));
    QFile::remove(PdfPath("floor"));
    return 0;
}
