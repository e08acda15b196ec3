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
    const bool importing = args[0] == "import";
    const bool syncing = args[0] == "sync";
    const bool exporting = !importing && !syncing;
    c.verb = importing ? Command::Verb::Import
             : syncing ? Command::Verb::Sync
                       : Command::Verb::Export;
    std::vector<std::string> operands;
    std::string vdir;
    bool hasVdir = false;
    bool all = false;
    bool deleteGone = false;
    VcardVersion version = VcardVersion::V3;
    for (std::size_t k = 1; k < args.size(); ++k) {
        const std::string& a = args[k];
        std::string value;
        if (a == "--vdir") {
            if (!TakeValue(args, k, vdir, error)) {
                return std::nullopt;
            }
            hasVdir = true;
        } else if (!syncing && a == "--format") {
            if (!TakeValue(args, k, value, error) ||
                !FormatOf(value, importing ? c.import.read.format : c.exportOptions.format,
                          error)) {
                return std::nullopt;
            }
        } else if (importing && a == "--columns") {
            if (!TakeValue(args, k, c.import.read.columns, error)) {
                return std::nullopt;
            }
        } else if (importing && a == "--no-header") {
            c.import.read.noHeader = true;
        } else if (importing && a == "--encoding") {
            if (!TakeValue(args, k, c.import.read.encoding, error)) {
                return std::nullopt;
            }
        } else if (importing && a == "--delimiter") {
            if (!TakeValue(args, k, value, error)) {
                return std::nullopt;
            }
            if (value == "tab" || value == "\\t") {
                value = "\t";
            }
            if (value.size() != 1) {
                error = "--delimiter takes one character";
                return std::nullopt;
            }
            c.import.read.delimiter = value[0];
        } else if (importing && a == "--order") {
            if (!TakeValue(args, k, value, error)) {
                return std::nullopt;
            }
            if (value != "first" && value != "last") {
                error = "--order takes first or last";
                return std::nullopt;
            }
            c.import.order = value == "last" ? records::NameOrder::Last : records::NameOrder::First;
        } else if (importing && a == "--split") {
            c.import.rest = Rest::Split;
        } else if (importing && a == "--refuse-rest") {
            c.import.rest = Rest::Refuse;
        } else if (importing && a == "--replace") {
            c.import.replace = true;
        } else if (!importing && a == "--vcard") {
            if (!TakeValue(args, k, value, error)) {
                return std::nullopt;
            }
            if (value != "3.0" && value != "4.0") {
                error = "--vcard takes 3.0 or 4.0";
                return std::nullopt;
            }
            version = value == "4.0" ? VcardVersion::V4 : VcardVersion::V3;
        } else if (exporting && a == "--csv") {
            if (!TakeValue(args, k, value, error)) {
                return std::nullopt;
            }
            if (value != "plain" && value != "google" && value != "outlook") {
                error = "--csv takes plain, google or outlook";
                return std::nullopt;
            }
            c.exportOptions.layout = value == "google"    ? CsvLayout::Google
                                     : value == "outlook" ? CsvLayout::Outlook
                                                          : CsvLayout::Plain;
            if (c.exportOptions.format == Format::Guess) {
                c.exportOptions.format = Format::Csv;
            }
        } else if (exporting && a == "--all") {
            all = true;
        } else if (!importing && a == "--delete") {
            deleteGone = true;
        } else if (syncing && a == "--prefer") {
            if (!TakeValue(args, k, value, error)) {
                return std::nullopt;
            }
            if (value != "tessaly" && value != "vdir") {
                error = "--prefer takes tessaly or vdir";
                return std::nullopt;
            }
            c.sync.prefer = value == "tessaly" ? Prefer::Tessaly : Prefer::Vdir;
        } else if (a.size() > 1 && a[0] == '-') {
            error = "unknown option for " + args[0] + ": " + a;
            return std::nullopt;
        } else {
            operands.push_back(a);
        }
    }
    if (importing) {
        const std::size_t wanted = hasVdir ? 1 : 2;
        if (operands.size() != wanted) {
            error = hasVdir ? "import takes a data file name beside --vdir DIR"
                            : "import takes FILE and DATANAME";
            return std::nullopt;
        }
        c.import.vdir = hasVdir;
        c.import.input = hasVdir ? vdir : operands[0];
        c.import.dataName = operands.back();
        return c;
    }
    if (syncing) {
        if (!hasVdir || operands.size() != 1) {
            error = "sync takes one data file name and --vdir DIR";
            return std::nullopt;
        }
        c.sync.dataName = operands[0];
        c.sync.vdir = vdir;
        c.sync.deleteGone = deleteGone;
        c.sync.version = version;
        return c;
    }
    // export: the data files (or --all), then FILE unless --vdir names the folder.
    ExportOptions& e = c.exportOptions;
    if (!hasVdir) {
        if (operands.empty()) {
            error = "export takes DATANAME... and FILE";
            return std::nullopt;
        }
        e.output = operands.back();
        operands.pop_back();
    } else {
        e.output = vdir;
    }
    if (all && !operands.empty()) {
        error = "export takes either data file names or --all";
        return std::nullopt;
    }
    if (!all && operands.empty()) {
        error = hasVdir ? "export takes data file names (or --all) beside --vdir DIR"
                        : "export takes DATANAME... and FILE";
        return std::nullopt;
    }
    if (deleteGone && !hasVdir) {
        error = "--delete goes with --vdir";
        return std::nullopt;
    }
    e.vdir = hasVdir;
    e.all = all;
    e.dataNames = operands;
    e.deleteGone = deleteGone;
    e.version = version;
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
