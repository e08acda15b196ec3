// Loading, sorting and saving a full data file set (40 records, 40 codes, 40 information
// pages) on the headless machine in a temporary directory, and searching 40 pages. Saves
// include the fsync of each file and its directory, so their figures depend on the disk.
#include "bench/aborting_notices.h"
#include "bench/bench_directory.h"
#include "platform/file_service.h"
#include "platform/posix_devices.h"
#include "records/data_files.h"
#include "records/notices.h"
#include "records/storage.h"
#include "records/table_order.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Cuts the text to 37 bytes or pads it with spaces to exactly 37, so entries can be joined without
// separators: "Code number 7 C7" is 16 bytes and gets 21 spaces.
std::string Field(const std::string& text)
{
    std::string f = text.substr(0, 37);
    f.resize(37, ' ');
    return f;
}

// The tables over a fresh temporary directory holding the set C:\DATA\FULL.
class Bench {
public:
    // The order matters: files_ has to exist before store() dereferences it, and the three files
    // have to be on disk before LoadFileSet reads them. The benchmarks build a Bench ahead of
    // their timed loop, so none of this is measured.
    Bench()
    {
        fs::create_directories(root_.path() / "DATA");
        platform::DriveMap drives;
        // Drive C is the temporary directory itself, so the model's data path on that drive is the
        // DATA folder that Write fills.
        drives.roots['C'] = root_.path().string();
        files_ = std::make_unique<platform::FileService>(drives, root_.path().string());
        model.dataPath = "C:\\DATA";
        model.currentFile = "FULL";
        model.nameOrder = records::NameOrder::First;

        std::string cif, mgr, inf;
        for (int k = 0; k < records::MaxRecords; ++k) {
            // Names in descending order, so the sort has work to do.
            const std::string name = "PERSON " + std::to_string(1000 - k);
            const std::string attention = "Company " + std::to_string(k);
            records::ContactRecord r;
            r.PrimaryNameText().Assign(name);
            r.AttentionText().Assign(attention);
            r.Notes2Text().Assign("info");
            cif.append(reinterpret_cast<const char*>(&r), sizeof r);
            mgr += Field("Code number " + std::to_string(k) + " C" + std::to_string(k));
            // A page starts with the key of its record, made with the same name order as
            // model.nameOrder, and goes on with InfoLineCount lines of 80 bytes without line ends.
            std::string page = Field(records::InfoKeyOfRecord(r, records::NameOrder::First));
            for (int line = 0; line < records::InfoLineCount; ++line) {
                std::string text = "Line " + std::to_string(line) + " of the page of " + name;
                // True for k = 0, 10, 20 and 30, so four of the 40 pages hold the phrase that
                // SearchFortyPages looks for.
                if (k % 10 == 0 && line == 11) {
                    text += " renewal due";
                }
                text.resize(80, ' ');
                page += text;
            }
            inf += page;
        }
        Write("DATA/FULL.cif", cif);
        Write("DATA/FULL.mgr", mgr);
        Write("DATA/FULL.inf", inf);
        records::LoadFileSet(store());
    }
    // The model is declared ahead of root_ and files_, so left alone it would be destroyed after
    // both of them.
    ~Bench()
    {
        model = records::RecordModel{}; // lets the set's lock go before its folder does
    }

    records::Storage store() { return {model, *files_, notices_, clock_}; }
    records::RecordModel model;

private:
    void Write(const std::string& relative, const std::string& bytes)
    {
        root_.Write(relative, bytes);
    }

    bench::BenchDirectory root_;
    bench::AbortingNotices notices_;
    platform::MonotonicClock clock_;
    std::unique_ptr<platform::FileService> files_;
};

void LoadFullSet(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        records::LoadFileSet(bench.store());
        benchmark::DoNotOptimize(bench.model.recordCount);
    }
    state.SetBytesProcessed(
        std::int64_t(state.iterations()) *
        (40 * records::RecordBytes + 40 * records::CodeEntryBytes + 40 * records::InfoRecordBytes));
}
BENCHMARK(LoadFullSet);

void SortFullTable(benchmark::State& state)
{
    Bench bench;
    auto& model = bench.model;
    const auto loaded = model.records;
    bench::AbortingNotices notices;
    for (auto _ : state) {
        // Each round starts from the unsorted copy; without this, the rounds after the first would
        // sort a table already in order. The copying is part of the measured time.
        model.records = loaded;
        records::SortRecordsByName(model, notices);
        benchmark::DoNotOptimize(model.records[1]);
    }
}
BENCHMARK(SortFullTable);

void SaveFullSet(benchmark::State& state)
{
    Bench bench;
    for (auto _ : state) {
        bench.model.unsavedChanges = true;
        if (records::SaveFileSet(bench.store()) != records::SaveResult::Saved) {
            // SkipWithError marks the run as failed but does not leave the loop, so the break is
            // needed.
            state.SkipWithError("the save failed");
            break;
        }
    }
}
BENCHMARK(SaveFullSet)->Unit(benchmark::kMillisecond);

void SearchFortyPages(benchmark::State& state)
{
    Bench bench;
    auto& model = bench.model;
    model.sourceFile = "FULL";
    // The pages hold the phrase in lower case, so the hits depend on a search that ignores case.
    // The label set after the loop is fixed text, not a count taken from infoCount.
    const char* text = state.range(0) != 0 ? "RENEWAL DUE" : "not on any page";
    for (auto _ : state) {
        records::SearchInfoTexts(bench.store(), text);
        benchmark::DoNotOptimize(model.infoCount);
    }
    state.SetLabel(state.range(0) != 0 ? "4 hits" : "no hits");
}
BENCHMARK(SearchFortyPages)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
