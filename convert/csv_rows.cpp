/*
 * Turns CSV text that arrives in blocks into rows of strings, with libcsv doing the parsing. Feed
 * gives blocks to start_ until Take returns true; Start then creates the parser and parses the
 * text of start_ ahead of the current block. The parser calls OnField and OnRow, which fill one
 * shared row and pass it to the sink. Finish must follow the last block, to deliver a row that has
 * no line end.
 */
#include "convert/csv_contacts.h"

#include <csv.h>

namespace convert {

// The row being read, its fields' storage kept from one row to the next.
struct CsvRowReader::Fields {
    CsvRowSink& sink;
    std::vector<std::string> row;
    std::size_t used = 0;
    bool stopped = false;
};

namespace {

void OnField(void* data, std::size_t size, void* context)
{
    auto* f = static_cast<CsvRowReader::Fields*>(context);
    const char* bytes = static_cast<const char*>(data);
    const std::size_t length = data ? size : 0;
    if (f->used < f->row.size()) {
        f->row[f->used].assign(bytes, length);
    } else {
        f->row.emplace_back(bytes, length);
    }
    ++f->used;
}

void OnRow(int, void* context)
{
    auto* f = static_cast<CsvRowReader::Fields*>(context);
    // A row of three fields after one of five leaves two old strings behind, which this cuts off.
    f->row.resize(f->used);
    f->used = 0;
    // libcsv goes on to the end of its block after a refusal, so the flag keeps later rows from
    // the sink.
    if (!f->stopped && !f->sink.Row(f->row)) {
        f->stopped = true;
    }
}

} // namespace

CsvRowReader::CsvRowReader(char delimiter, CsvRowSink& sink)
    : fields_(std::make_unique<Fields>(Fields{sink, {}, 0, false})), delimiter_(delimiter)
{
}

CsvRowReader::~CsvRowReader()
{
    if (parser_) {
        csv_free(parser_.get());
    }
}

bool CsvRowReader::Failed(std::string& error)
{
    failed_ = true;
    error = csv_strerror(csv_error(parser_.get()));
    return false;
}

bool CsvRowReader::Start(std::string& error)
{
    parser_ = std::make_unique<csv_parser>();
    if (csv_init(parser_.get(), CSV_STRICT | CSV_STRICT_FINI) != 0) {
        // Without the reset the destructor would call csv_free on a parser whose setup failed.
        parser_.reset();
        failed_ = true;
        error = "out of memory";
        return false;
    }
    csv_set_delim(parser_.get(), static_cast<unsigned char>(delimiter_));
    started_ = true;
    const std::string_view first = start_.Text();
    return first.empty() ||
           csv_parse(parser_.get(), first.data(), first.size(), OnField, OnRow, fields_.get()) ==
               first.size() ||
           Failed(error);
}

bool CsvRowReader::Feed(std::string_view block, std::string& error)
{
    // False with an empty error means that the sink stopped the reading, or that an earlier call
    // had already failed.
    error.clear();
    if (failed_ || fields_->stopped) {
        return false;
    }
    if (!started_) {
        if (!start_.Take(block)) {
            return true;
        }
        if (!Start(error)) {
            return false;
        }
    }
    if (!block.empty() && csv_parse(parser_.get(), block.data(), block.size(), OnField, OnRow,
                                    fields_.get()) != block.size()) {
        return Failed(error);
    }
    return !fields_->stopped;
}

bool CsvRowReader::Finish(std::string& error)
{
    error.clear();
    // When Take never returned true, the whole input is still in start_ and is parsed from here.
    if (failed_ || fields_->stopped || (!started_ && !Start(error))) {
        return false;
    }
    if (csv_fini(parser_.get(), OnField, OnRow, fields_.get()) != 0) {
        return Failed(error);
    }
    return !fields_->stopped;
}

namespace {

struct RowCollector final : CsvRowSink {
    std::vector<std::vector<std::string>>& rows;
    explicit RowCollector(std::vector<std::vector<std::string>>& r) : rows(r) {}
    bool Row(std::vector<std::string>& fields) override
    {
        rows.push_back(std::move(fields));
        return true;
    }
};

} // namespace

bool ReadCsvRows(std::string_view text, char delimiter, std::vector<std::vector<std::string>>& rows,
                 std::string& error)
{
    RowCollector collector(rows);
    CsvRowReader reader(delimiter, collector);
    return reader.Feed(text, error) && reader.Finish(error);
}

// Counts in the first line only, outside quotes; a doubled quote flips the state twice and so
// changes nothing.
char GuessDelimiter(std::string_view text)
{
    int comma = 0;
    int semicolon = 0;
    int tab = 0;
    bool quoted = false;
    for (const char ch : text) {
        if (ch == '"') {
            quoted = !quoted;
        } else if (!quoted && (ch == '\n' || ch == '\r')) {
            break;
        } else if (!quoted) {
            comma += ch == ',';
            semicolon += ch == ';';
            tab += ch == '\t';
        }
    }
    // A semicolon wins a tie with tab but not with comma: one semicolon and one comma give a
    // comma.
    if (semicolon > comma && semicolon >= tab) {
        return ';';
    }
    return tab > comma ? '\t' : ',';
}

} // namespace convert
