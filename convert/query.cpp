/*
 * Searches the sets of the catalogue for a text and prints the e-mail addresses of the contacts it
 * fits. Query opens the data directory, folds the wanted text, then reads each set's .cif records
 * and finds the .inf page of each by its key. Names and addresses are compared in folded form,
 * without case or accents, but reported as they were stored. Results are gathered first, because
 * the report opens with their number.
 */
#include "convert/query.h"

#include "console/utilities.h"
#include "convert/code_page.h"
#include "convert/labelled_lines.h"
#include "ordering/name_order.h"
#include "records/catalogue.h"
#include "records/data_files.h"
#include "records/file_sets.h"
#include "records/program_defaults.h"
#include "records/record_table.h"
#include "records/whole_file.h"

#include <array>
#include <cstring>
#include <ostream>
#include <string_view>

namespace convert {

namespace {

// Code page 437's accented letters as their plain lower-case letters.
constexpr std::array<char, 128> PlainLetters = [] {
    std::array<char, 128> t{};
    // 0x80..0xA7; "." keeps the byte.
    constexpr std::string_view Letters = "cueaaaaceeeiiiaaeaaooouuyou....faiounnao";
    for (std::size_t k = 0; k < t.size(); ++k) {
        // Byte 0x82, an accented e, is at index 2 and becomes 'e'; bytes past the end of Letters
        // stay as they are.
        t[k] = k < Letters.size() && Letters[k] != '.' ? Letters[k] : char(0x80 + k);
    }
    t[0xE1 - 0x80] = 's'; // sharp s
    return t;
}();

// The bytes of a file through the file service; empty when it cannot be read.
std::string FileBytes(platform::FileService& files, const std::string& path)
{
    records::WholeFileOptions options;
    options.shortFails = true;
    records::WholeFile file = records::ReadWholeFile(files, path, options);
    // An unreadable file and an empty one look the same to Query, which finds no addresses in
    // either.
    return file.Read() ? std::move(file.bytes) : std::string();
}
struct Found {
    std::string address;
    std::string name;
    std::string file;
};

} // namespace

std::string FoldedForMatching(std::string_view text)
{
    std::string out(text);
    for (char& ch : out) {
        const auto byte = std::uint8_t(ch);
        // The unsigned copy matters where char is signed, since the index would otherwise be
        // negative. One byte becomes one byte, so the length never changes.
        if (byte >= 0x80) {
            ch = PlainLetters[byte - 0x80];
        }
        if (ch >= 'A' && ch <= 'Z') {
            ch = char(ch - 'A' + 'a');
        }
    }
    return out;
}

int Query(Environment& env, const std::string& text)
{
    records::RecordModel model;
    records::Storage store{model, env.files, env.notices, env.clock};
    // This has to come before the loop over the sets, as it loads the catalogue into the model.
    if (!OpenDataDirectory(env, store)) {
        return 1;
    }
    // The fields are held in code page 437, so the wanted text is converted to it before folding;
    // both sides then compare byte by byte.
    const std::string wanted =
        FoldedForMatching(console::Trimmed(ToCodePage437(console::Trimmed(text)).bytes));
    const auto matches = [&wanted](std::string_view field) {
        return FoldedForMatching(field).find(wanted) != std::string::npos;
    };
    std::vector<Found> found;
    // Catalogue entries are counted from 1, so fileCount itself is the last index.
    for (int k = 1; k <= model.fileCount; ++k) {
        const std::string name = console::Trimmed(model.catalogue[std::size_t(k)].name.View());
        const records::NameOrder order = records::EntryOrder(model, name);
        const std::string base = records::SetPath(model, name, "");
        const std::string cif = FileBytes(env.files, base + ".cif");
        const std::string inf = FileBytes(env.files, base + ".inf");
        if (inf.empty()) {
            continue;
        }
        // The division drops an incomplete record at the end of the file, which keeps the memcpy
        // below within the bytes read.
        const std::size_t count = std::min<std::size_t>(cif.size() / records::RecordBytes,
                                                        std::size_t(records::MaxRecords));
        for (std::size_t r = 0; r < count; ++r) {
            records::ContactRecord record;
            std::memcpy(&record, cif.data() + r * records::RecordBytes, records::RecordBytes);
            if (!records::IsInfoEntry(record)) {
                continue;
            }
            // In a set ordered by last name the stored name is turned round for the report; both
            // forms are searched, so either way of typing it matches.
            const std::string natural =
                order == records::NameOrder::Last
                    ? ordering::NaturalFormOf(record.PrimaryNameText().View())
                    : console::Trimmed(record.PrimaryNameText().View());
            const bool recordMatches = matches(natural) ||
                                       matches(record.PrimaryNameText().View()) ||
                                       matches(record.AttentionText().View());
            const std::string key = console::Trimmed(records::InfoKeyOfRecord(record, order));
            // Stopping at the last complete page keeps the line offsets below inside the file.
            for (std::size_t at = 0; at + records::InfoRecordBytes <= inf.size();
                 at += records::InfoRecordBytes) {
                if (console::TrimmedView(std::string_view(inf).substr(at, records::InfoKeyBytes)) !=
                    key) {
                    continue;
                }
                for (int line = 0; line < records::InfoLineCount; ++line) {
                    const auto value = ReadLabelledLine(std::string_view(inf).substr(
                        at + records::InfoKeyBytes + std::size_t(line) * records::InfoLineBytes,
                        records::InfoLineBytes));
                    // A match on the record's names reports all e-mail lines of its page;
                    // otherwise a line is reported only if its own address contains the text.
                    if (value && IsEmail(value->label) &&
                        (recordMatches || matches(value->value))) {
                        found.push_back(
                            {FromCodePage437(value->value), FromCodePage437(natural), name});
                    }
                }
                break; // the first page of the key is the record's
            }
        }
    }
    // No match prints nothing and returns 1, the same code as a data directory that could not be
    // opened.
    if (found.empty()) {
        return 1;
    }
    env.out << "tessaly-convert: " << found.size()
            << (found.size() == 1 ? " address" : " addresses") << "\n";
    for (const Found& f : found) {
        env.out << f.address << '\t' << f.name << '\t' << f.file << '\n';
    }
    return 0;
}

} // namespace convert
