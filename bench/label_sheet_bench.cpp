// A print run of 40 labels drawn as PDF on a sheet of labels (Avery 5160, from glabels-data),
// as a run of list labels marks them; and the look-up of the sheet in the template database,
// which the PDF printer makes once.
#include "platform/print/label_templates.h"
#include "platform/print/printer_pdf_render.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

constexpr const char* Sheet = "Avery 5160";
constexpr int Labels = 40;

struct Run {
    std::string bytes;
    std::vector<platform::MarkAt> marks;
};

Run FortyLabels()
{
    Run run;
    for (int n = 1; n <= Labels; ++n) {
        const std::string k = std::to_string(n);
        // The two empty lines at the end keep each label at six lines.
        const std::vector<std::string> lines = {"Person Number " + k,
                                                "Sales Manager",
                                                k + " Long Main Street",
                                                "Springfield, IL 627" + k,
                                                "",
                                                ""};
        platform::PrintMark mark;
        mark.lines = lines;
        mark.record = lines.front();
        // The size is read before this label's lines are added, so the mark gives the offset of
        // the label's first byte: label 1 is at 0, and its six lines take 78 bytes with their line
        // ends, so label 2 is at 78.
        run.marks.push_back({run.bytes.size(), mark});
        for (const std::string& line : lines) {
            run.bytes += line + "\r\n";
        }
    }
    return run;
}

void DrawFortyLabelsOnASheet(benchmark::State& state)
{
    // Looked up once ahead of the loop, so that only the drawing is timed. The result has to
    // outlive the loop, because RenderPrintRun is given a pointer into it.
    const platform::SheetFound found = platform::FindLabelSheet(Sheet);
    if (!found.sheet) {
        state.SkipWithError(found.problem.c_str());
        return;
    }
    platform::PageSetting page;
    page.labelSheet = Sheet;
    const Run run = FortyLabels();
    for (auto _ : state) {
        const platform::PdfRun drawn =
            platform::RenderPrintRun(run.bytes, page, {}, run.marks, &*found.sheet);
        // An Avery 5160 sheet has 30 labels, so 40 fill one sheet and put 10 on a second. Another
        // page count ends the benchmark with an error instead of a figure.
        if (!drawn.ok || drawn.pages != 2) {
            state.SkipWithError("the run was not drawn on two sheets");
            return;
        }
        benchmark::DoNotOptimize(drawn.pdf.data());
    }
}
BENCHMARK(DrawFortyLabelsOnASheet)->Unit(benchmark::kMillisecond);

void FindTheSheetInTheDatabase(benchmark::State& state)
{
    for (auto _ : state) {
        // The result is local to the round, so the time covers freeing the sheet as well as
        // finding it.
        const platform::SheetFound found = platform::FindLabelSheet(Sheet);
        if (!found.sheet) {
            state.SkipWithError(found.problem.c_str());
            return;
        }
        benchmark::DoNotOptimize(found.sheet->labels.data());
    }
}
BENCHMARK(FindTheSheetInTheDatabase)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
