// Contacts from CSV as address books and spreadsheets export it: a header row (Google
// Contacts, Outlook, Thunderbird, and plain layouts of a spreadsheet), quoted fields with
// line breaks and doubled quotes, a byte order mark, comma, semicolon or tab as the
// delimiter. The columns are recognised by their names, or given.
#pragma once

#include "convert/contact.h"
#include "convert/text_start.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct csv_parser; // libcsv's

namespace convert {

// The rows of a CSV text (already UTF-8) split into fields by libcsv; false with `error` set
// when the text is not CSV (a quote left open).
bool ReadCsvRows(std::string_view text, char delimiter, std::vector<std::vector<std::string>>& rows,
                 std::string& error);

// Takes the rows of a CsvRowReader as each ends.
class CsvRowSink {
public:
    virtual ~CsvRowSink() = default;
    // A row's fields, which the sink may move from; false stops the reading there.
    virtual bool Row(std::vector<std::string>& fields) = 0;
};

// The rows of a CSV text given a block at a time, each block wherever it ends. It holds only
// the row being read.
class CsvRowReader {
public:
    CsvRowReader(char delimiter, CsvRowSink& sink);
    ~CsvRowReader();
    CsvRowReader(const CsvRowReader&) = delete;
    CsvRowReader& operator=(const CsvRowReader&) = delete;
    // False with `error` set when the text is not CSV, or (error empty) once the sink has
    // stopped the reading.
    bool Feed(std::string_view block, std::string& error);
    // The end of the text.
    bool Finish(std::string& error);

    struct Fields; // what libcsv's callbacks fill

private:
    bool Start(std::string& error);
    bool Failed(std::string& error);

    std::unique_ptr<::csv_parser> parser_;
    std::unique_ptr<Fields> fields_;
    char delimiter_;
    TextStart start_;
    bool started_ = false;
    bool failed_ = false;
};
// The delimiter of the first line: the most frequent of , ; and tab outside quotes.
char GuessDelimiter(std::string_view text);

// What a column feeds.
enum class Column {
    Ignored,
    Name,
    Given,
    Middle,
    Family,
    Street,
    Locality,
    Region,
    Postcode,
    Country,
    Organisation,
    Title,
    Phone,
    PhoneType, // the kind of the telephone of the same pair ("Phone 1 - Type")
    Email,
    EmailType, // the kind of the e-mail address of the same pair ("E-mail 1 - Type")
    Web,
    Birthday,
    Nickname,
    Known, // a column that says nothing a record needs ("E-mail Type", "Address 1 - Formatted")
    Note,
    Categories,
};

struct ColumnUse {
    Column column = Column::Ignored;
    int group = 0; // which address a street, city, ... column belongs to (1 the first)
    int pair = 0;  // a value and its kind in two columns: "Phone 2 - Value", "Phone 2 - Type"
    PhoneKind kind = PhoneKind::Plain; // of a telephone column that tells it
};

// The kind of a telephone a label names ("Mobile", "Work Fax", "* Home"): fax, pager,
// mobile or cell, work or business, home, else plain.
PhoneKind PhoneKindOfLabel(std::string_view label);

// The use of each column of a header row; Ignored for a name not known.
std::vector<ColumnUse> RecogniseHeader(const std::vector<std::string>& header);
// A mapping given as "name=Full Name,phone=4,...": field names (name given middle family
// street city region postcode country organisation title phone email web birthday nickname notes
// categories), each with a column's name in the header or its number from 1. Nothing, with `error`
// set, when it names an unknown field or a column the header does not have.
std::optional<std::vector<ColumnUse>> MappingFromOption(std::string_view option,
                                                        const std::vector<std::string>& header,
                                                        std::size_t columns, std::string& error);
// The highest column number a mapping given as an option names (0 when it names none).
std::size_t HighestColumnOf(std::string_view option);
// True when the mapping can give a contact a name.
bool MappingHasName(const std::vector<ColumnUse>& uses);

// The contact of one row.
Contact ContactFromRow(const std::vector<std::string>& row, const std::vector<ColumnUse>& uses,
                       const std::vector<std::string>& header, int rowNumber);

// The CSV the export writes: one header row and a row per contact, CR LF, every field in
// double quotes (a quote doubled).
// The columns of the export: the converter's own, or Google's or Outlook's, so that the file
// can be imported straight into those programs (and read back here).
enum class CsvLayout { Plain, Google, Outlook };
std::string CsvHeaderRow(CsvLayout layout = CsvLayout::Plain);
std::string CsvRowOfContact(const Contact& contact, CsvLayout layout = CsvLayout::Plain);

} // namespace convert
