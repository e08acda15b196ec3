#include "convert/command_line.h"

#include "convert/query.h"
#include "platform/file_service.h"

#include <ostream>

namespace convert {

const char* const UsageText =
    "Usage: tessaly-convert import [OPTIONS] FILE DATANAME\n"
    "       tessaly-convert import [OPTIONS] --vdir DIR DATANAME\n"
    "       tessaly-convert export [OPTIONS] DATANAME... FILE\n"
    "       tessaly-convert export [OPTIONS] --all FILE\n"
    "       tessaly-convert export [--vcard 4.0] DATANAME... --vdir DIR [--delete]\n"
    "       tessaly-convert export [--vcard 4.0] --all --vdir DIR [--delete]\n"
    "       tessaly-convert sync DATANAME --vdir DIR [--delete] [--prefer tessaly|vdir]\n"
    "       tessaly-convert query TEXT\n"
    "Brings contacts (vCard 2.1/3.0/4.0, CSV, LDIF) into the data files of tessaly, and out\n"
    "again; sync keeps a data file and a vdir in step both ways; query prints the e-mail\n"
    "addresses that match TEXT for a mail client.\n"
    "Run it in the program's working directory: the data directory and the catalogue are\n"
    "those of its mlstfn.dnf and mlstfn.mlt.\n"
    "\n"
    "Import options:\n"
    "  --format vcard|csv|ldif  the input's format (else from its name or first line)\n"
    "  --columns MAP       CSV columns, e.g. name=Full Name,phone=4 (fields: name given\n"
    "                      middle family street city region postcode country organisation\n"
    "                      title phone email web birthday nickname notes categories;\n"
    "                      a column by its name or number)\n"
    "  --no-header         the CSV has no header row (give --columns by number)\n"
    "  --encoding NAME     the CSV's character set (default: UTF-8, else Latin-1)\n"
    "  --delimiter C       the CSV's delimiter (default: guessed from , ; or tab)\n"
    "  --order first|last  store names first name first (default) or last name first\n"
    "  --split             more than 40 contacts: the rest into DATANAME2, DATANAME3, ...\n"
    "  --refuse-rest       more than 40 contacts: import the first 40 only\n"
    "  --replace           write over a data file of that name\n"
    "Export options:\n"
    "  --format vcard|csv|ldif  the output's format (else from the name: .vcf .csv .ldif)\n"
    "  --vcard 3.0|4.0     the vCard version (default 3.0)\n"
    "  --csv plain|google|outlook  the CSV's columns (default plain)\n"
    "  --all               every data file of the catalogue (in place of DATANAME...)\n"
    "  --delete            with --vdir: remove the cards of contacts no longer in the list\n"
    "Sync options:\n"
    "  --delete            a contact deleted on one side is deleted on the other\n"
    "  --prefer tessaly|vdir  where both sides changed a contact, this side wins\n"
    "  --vcard 3.0|4.0     the vCard version of the cards made anew (default 3.0)\n";

namespace {

// Reads the value that follows an option and leaves `k` on it, so the caller's ++k goes on to the
// next argument. The value is taken whatever it looks like: in "--columns --no-header" the second
// word is the column map.
bool TakeValue(const std::vector<std::string>& args, std::size_t& k, std::string& value,
               std::string& error)
{
    if (k + 1 >= args.size()) {
        error = args[k] + " needs a value";
        return false;
    }
    value = args[++k];
    return true;
}

bool FormatOf(const std::string& text, Format& format, std::string& error)
{
    if (text == "vcard" || text == "vcf") {
        format = Format::Vcard;
    } else if (text == "csv") {
        format = Format::Csv;
    } else if (text == "ldif") {
        format = Format::Ldif;
    } else {
        error = "unknown format: " + text + " (vcard, csv or ldif)";
        return false;
    }
    return true;
}

// How an option of the command line was taken.
enum class Taken { Yes, No, Failed };

// The value of an option that takes one of a few words, told when it is none of them.
bool TakeWord(const std::vector<std::string>& args, std::size_t& k, std::string& value,
              std::string_view wanted, const std::vector<std::string_view>& words,
              std::string& error)
{
    if (!TakeValue(args, k, value, error)) {
        return false;
    }
    for (const std::string_view word : words) {
        if (value == word) {
            return true;
        }
    }
    error = args[k - 1] + " takes " + std::string(wanted);
    return false;
}

// An option only import has.
Taken ImportOption(const std::vector<std::string>& args, std::size_t& k, ImportOptions& im,
                   std::string& error)
{
    const std::string& a = args[k];
    std::string value;
    if (a == "--columns") {
        return TakeValue(args, k, im.read.columns, error) ? Taken::Yes : Taken::Failed;
    }
    if (a == "--no-header") {
        im.read.noHeader = true;
    } else if (a == "--encoding") {
        return TakeValue(args, k, im.read.encoding, error) ? Taken::Yes : Taken::Failed;
    } else if (a == "--delimiter") {
        if (!TakeValue(args, k, value, error)) {
            return Taken::Failed;
        }
        if (value == "tab" || value == "\\t") {
            value = "\t";
        }
        if (value.size() != 1) {
            error = "--delimiter takes one character";
            return Taken::Failed;
        }
        im.read.delimiter = value[0];
    } else if (a == "--order") {
        if (!TakeWord(args, k, value, "first or last", {"first", "last"}, error)) {
            return Taken::Failed;
        }
        im.order = value == "last" ? records::NameOrder::Last : records::NameOrder::First;
    } else if (a == "--split") {
        im.rest = Rest::Split;
    } else if (a == "--refuse-rest") {
        im.rest = Rest::Refuse;
    } else if (a == "--replace") {
        im.replace = true;
    } else {
        return Taken::No;
    }
    return Taken::Yes;
}

// What the command line gives beside its options, and the options export and sync share.
struct Gathered {
    std::vector<std::string> operands;
    std::string vdir;
    bool hasVdir = false;
    bool all = false;
    bool deleteGone = false;
    VcardVersion version = VcardVersion::V3;
};

// An option of export or sync.
Taken ExportOrSyncOption(const std::vector<std::string>& args, std::size_t& k, bool exporting,
                         Command& c, Gathered& g, std::string& error)
{
    const std::string& a = args[k];
    std::string value;
    if (a == "--vcard") {
        if (!TakeWord(args, k, value, "3.0 or 4.0", {"3.0", "4.0"}, error)) {
            return Taken::Failed;
        }
        g.version = value == "4.0" ? VcardVersion::V4 : VcardVersion::V3;
    } else if (exporting && a == "--csv") {
        if (!TakeWord(args, k, value, "plain, google or outlook", {"plain", "google", "outlook"},
                      error)) {
            return Taken::Failed;
        }
        c.exportOptions.layout = value == "google"    ? CsvLayout::Google
                                 : value == "outlook" ? CsvLayout::Outlook
                                                      : CsvLayout::Plain;
        if (c.exportOptions.format == Format::Guess) {
            c.exportOptions.format = Format::Csv;
        }
    } else if (exporting && a == "--all") {
        g.all = true;
    } else if (a == "--delete") {
        g.deleteGone = true;
    } else if (!exporting && a == "--prefer") {
        if (!TakeWord(args, k, value, "tessaly or vdir", {"tessaly", "vdir"}, error)) {
            return Taken::Failed;
        }
        c.sync.prefer = value == "tessaly" ? Prefer::Tessaly : Prefer::Vdir;
    } else {
        return Taken::No;
    }
    return Taken::Yes;
}

// The options and operands after the verb; false, with the error, at a wrong one.
bool GatherArguments(const std::vector<std::string>& args, Command& c, Gathered& g,
                     std::string& error)
{
    const bool importing = c.verb == Command::Verb::Import;
    const bool syncing = c.verb == Command::Verb::Sync;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        std::string value;
        Taken taken = Taken::Yes;
        if (a == "--vdir") {
            if (!TakeValue(args, k, g.vdir, error)) {
                return false;
            }
            g.hasVdir = true;
        } else if (!syncing && a == "--format") {
            if (!TakeValue(args, k, value, error) ||
                !FormatOf(value, importing ? c.import.read.format : c.exportOptions.format,
                          error)) {
                return false;
            }
        } else {
            taken = importing ? ImportOption(args, k, c.import, error)
                              : ExportOrSyncOption(args, k, !syncing, c, g, error);
        }
        if (taken == Taken::Failed) {
            return false;
        }
        if (taken == Taken::No) {
            if (a.size() > 1 && a[0] == '-') {
                error = "unknown option for " + args[0] + ": " + a;
                return false;
            }
            g.operands.push_back(a);
        }
    }
    return true;
}

bool FinishImport(Command& c, const Gathered& g, std::string& error)
{
    const std::size_t wanted = g.hasVdir ? 1 : 2;
    if (g.operands.size() != wanted) {
        error = g.hasVdir ? "import takes a data file name beside --vdir DIR"
                          : "import takes FILE and DATANAME";
        return false;
    }
    c.import.vdir = g.hasVdir;
    c.import.input = g.hasVdir ? g.vdir : g.operands[0];
    c.import.dataName = g.operands.back();
    return true;
}

bool FinishSync(Command& c, const Gathered& g, std::string& error)
{
    if (!g.hasVdir || g.operands.size() != 1) {
        error = "sync takes one data file name and --vdir DIR";
        return false;
    }
    c.sync.dataName = g.operands[0];
    c.sync.vdir = g.vdir;
    c.sync.deleteGone = g.deleteGone;
    c.sync.version = g.version;
    return true;
}

// Export: the data files (or --all), then FILE unless --vdir names the folder.
bool FinishExport(Command& c, Gathered& g, std::string& error)
{
    ExportOptions& e = c.exportOptions;
    std::vector<std::string>& operands = g.operands;
    if (!g.hasVdir) {
        if (operands.empty()) {
            error = "export takes DATANAME... and FILE";
            return false;
        }
        e.output = operands.back();
        operands.pop_back();
    } else {
        e.output = g.vdir;
    }
    if (g.all && !operands.empty()) {
        error = "export takes either data file names or --all";
        return false;
    }
    if (!g.all && operands.empty()) {
        error = g.hasVdir ? "export takes data file names (or --all) beside --vdir DIR"
                          : "export takes DATANAME... and FILE";
        return false;
    }
    if (g.deleteGone && !g.hasVdir) {
        error = "--delete goes with --vdir";
        return false;
    }
    e.vdir = g.hasVdir;
    e.all = g.all;
    e.dataNames = operands;
    e.deleteGone = g.deleteGone;
    e.version = g.version;
    return true;
}

} // namespace

std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    Command c;
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        if (args.empty()) {
            error = "no command";
            return std::nullopt;
        }
        return c;
    }
    if (args[0] == "--version") {
        c.verb = Command::Verb::Version;
        return c;
    }
    if (args[0] == "query") {
        if (args.size() != 2) {
            error = "query takes one TEXT";
            return std::nullopt;
        }
        c.verb = Command::Verb::Query;
        c.queryText = args[1];
        return c;
    }
    if (args[0] != "import" && args[0] != "export" && args[0] != "sync") {
        error = "unknown command: " + args[0];
        return std::nullopt;
    }
    c.verb = args[0] == "import" ? Command::Verb::Import
             : args[0] == "sync" ? Command::Verb::Sync
                                 : Command::Verb::Export;
    Gathered g;
    if (!GatherArguments(args, c, g, error)) {
        return std::nullopt;
    }
    const bool done = c.verb == Command::Verb::Import ? FinishImport(c, g, error)
                      : c.verb == Command::Verb::Sync ? FinishSync(c, g, error)
                                                      : FinishExport(c, g, error);
    if (!done) {
        return std::nullopt;
    }
    return c;
}

int RunCommandLine(const std::vector<std::string>& args, Environment& env)
{
    std::string error;
    const auto command = ParseCommandLine(args, error);
    if (!command) {
        env.err << "tessaly-convert: " << error << "\n" << UsageText;
        return 2;
    }
    switch (command->verb) {
    case Command::Verb::Help:
        env.out << UsageText;
        return 0;
    case Command::Verb::Version:
        env.out << "tessaly-convert " << TESSALY_CONVERT_VERSION << "\n";
        return 0;
    case Command::Verb::Import: {
        // A command is one short run that holds the locks of the sets it writes: each
        // directory is listed once for it.
        const platform::FileService::KeptListings kept(env.files);
        return Import(env, command->import);
    }
    case Command::Verb::Export: {
        const platform::FileService::KeptListings kept(env.files);
        return Export(env, command->exportOptions);
    }
    case Command::Verb::Sync: {
        const platform::FileService::KeptListings kept(env.files);
        return Sync(env, command->sync);
    }
    case Command::Verb::Query: {
        const platform::FileService::KeptListings kept(env.files);
        return Query(env, command->queryText);
    }
    }
    return 2;
}

} // namespace convert
