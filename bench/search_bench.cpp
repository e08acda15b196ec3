// The search engine over a full table (40 records) in each category 1..10, the information
// pages (category 9) read from a file of 40 pages, on the headless machine in a temporary
// directory. The search runs as a custom sort runs it: the text in PickedCode, no prompt, and
// the pauses on the virtual clock, which returns at once. A quarter of the records match.
#include "bench/aborting_notices.h"
#include "bench/bench_directory.h"
#include "platform/file_service.h"
#include "platform/headless.h"
#include "platform/machine.h"
#include "records/data_files.h"
#include "records/notices.h"
#include "search/search_records.h"
#include "state/program.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// What each category is searched for; every fourth record holds it.
struct Probe {
    const char* label;
    const char* text;
};
constexpr Probe Probes[] = {
    {}, // categories count from 1
    {"name", "jones"},
    {"address 1", "elm"},
    {"address 2", "floor"},
    {"city", "springfield"},
    {"attention", "lee"},
    {"phone", "1234567"},
    {"notes 1", "frn"},
    {"notes 2", "renewal"},
    {"pages", "renewal due"},
    {"codes", "frn"},
};

records::ContactRecord MakeRecord(int k)
{
    const bool hit = k % 4 == 0;
    const std::string n = std::to_string(k);
    records::ContactRecord r;
    r.FieldText(records::PrimaryName).Assign((hit ? "Ann Jones " : "Bob Brown ") + n);
    r.FieldText(records::AddressLine1).Assign(hit ? n + " Elm St" : n + " Oak Ave");
    r.FieldText(records::AddressLine2).Assign(hit ? "Floor 3" : "Suite " + n);
    r.FieldText(records::CityStateZip).Assign(hit ? "Springfield, IL 62701" : "Dover, DE 19901");
    r.FieldText(records::Attention).Assign(hit ? "Attn Lee" : "Attn Ray");
    r.FieldText(records::Phone).Assign(hit ? "(555) 123-4567" : "(555) 987-6543");
    r.FieldText(records::Notes1).Assign(hit ? "Old (FRN)" : "New (VIP)");
    r.FieldText(records::Notes2).Assign(hit ? "info renewal" : "info");
    return r;
}

// A program on the headless devices with the set C:\FULL loaded and made a search result, as
// the sort screen holds it.
class Bench {
public:
    Bench()
    {
        platform::DriveMap drives;
        drives.roots['C'] = root_.path().string();
        files_ = std::make_unique<platform::FileService>(drives, root_.path().string());
        machine_ = std::make_unique<platform::Machine>(
            platform::Machine{display_, keys_, clock_, printer_, system_, *files_});
        program = std::make_unique<state::Program>(*machine_);
        program->notices = std::make_unique<bench::AbortingNotices>();

        std::string cif;
        std::string inf;
        for (int k = 0; k < records::MaxRecords; ++k) {
            const records::ContactRecord r = MakeRecord(k);
            cif.append(reinterpret_cast<const char*>(&r), sizeof r);
            records::InfoRecord page;
            page.key.Assign(records::InfoKeyOfRecord(r, records::NameOrder::First));
            for (int line = 0; line < records::InfoLineCount; ++line) {
                page.lines[std::size_t(line)].Assign("Line " + std::to_string(line) +
                                                     " of the page of record " + std::to_string(k));
            }
            if (k % 4 == 0) {
                page.lines[11].Assign("Membership renewal due in March");
            }
            inf.append(reinterpret_cast<const char*>(&page), sizeof page);
        }
        Write("FULL.cif", cif);
        Write("FULL.inf", inf);

        auto& m = program->model;
        m.dataPath = "C:";
        m.currentFile = "FULL";
        if (records::LoadFileSet(program->Store()) != records::LoadResult::Loaded) {
            std::abort();
        }
        m.sourceFile = "FULL";
        m.currentFile.clear();
        program->shell.screen = state::Screen::Sort;
        program->shell.customSortActive = true;
        program->con.messagePanelAtLeft = true;
        loaded = m.records;
    }
    ~Bench()
    {
        program.reset(); // lets the set's lock go before its folder does
    }

    // The full table back, as each search narrows it.
    void Restore()
    {
        program->model.records = loaded;
        program->model.recordCount = records::MaxRecords;
    }

    std::unique_ptr<state::Program> program;
    records::Table<records::ContactRecord> loaded{};

private:
    void Write(const std::string& name, const std::string& bytes) { root_.Write(name, bytes); }

    bench::BenchDirectory root_;
    platform::HeadlessDisplay display_;
    platform::ScriptedKeyboard keys_;
    platform::VirtualClock clock_;
    platform::CapturedPrinter printer_;
    platform::FixedSystemInfo system_;
    std::unique_ptr<platform::FileService> files_;
    std::unique_ptr<platform::Machine> machine_;
};

// One search of the full table in category state.range(0); with state.range(1) 0 the text is
// on no record, so every record is looked through to its end.
void SearchFullTable(benchmark::State& state)
{
    Bench bench;
    auto& p = *bench.program;
    const int category = int(state.range(0));
    const bool hits = state.range(1) != 0;
    const Probe& probe = Probes[category];
    int matches = 0;
    for (auto _ : state) {
        bench.Restore();
        p.shell.pickedCode = hits ? probe.text : "nowhere";
        search::SearchRecords(p, category);
        matches = p.model.recordCount;
        benchmark::DoNotOptimize(p.model.records[1]);
    }
    state.SetLabel(std::string(probe.label) + ", " + std::to_string(matches) + " of 40 kept");
}
BENCHMARK(SearchFullTable)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 10, 1), {1}})
    ->Args({search::InformationCategory, 0})
    ->Args({search::CodesCategory, 0});

} // namespace

BENCHMARK_MAIN();
