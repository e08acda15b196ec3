// The commands of tessaly-convert: importing contacts into data file sets, exporting a set
// as vCard or CSV, and keeping a vdir (a folder of one .vcf per contact) in step with a set.
// Every file of the program's formats is written through the record layer: the sets of one
// import and their catalogue entries in one group commit.
#pragma once

#include "convert/contact.h"
#include "convert/contact_stream.h"
#include "convert/csv_contacts.h"
#include "convert/mapping.h"
#include "platform/clock.h"
#include "platform/file_service.h"
#include "records/notices.h"
#include "records/storage.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace convert {

// What happens to contacts past the 40 a data file holds.
enum class Rest { Ask, Split, Refuse };

struct ImportOptions {
    std::string input; // a file, or a directory with `vdir`
    bool vdir = false;
    std::string dataName;
    ReadOptions read;
    records::NameOrder order = records::NameOrder::First;
    Rest rest = Rest::Ask;
    bool replace = false; // a set of that name may be written over
};

struct ExportOptions {
    std::vector<std::string> dataNames; // exported one after another, into one file or vdir
    bool all = false;                   // every data file of the catalogue
    std::string output;                 // a file, or a directory with `vdir`
    bool vdir = false;
    Format format = Format::Guess;
    bool deleteGone = false; // vdir: remove the files of contacts no longer in the set
    VcardVersion version = VcardVersion::V3; // of the cards written anew
    CsvLayout layout = CsvLayout::Plain;
};

// The machine the commands work on: the working directory's files (mlstfn.dnf, mlstfn.mlt)
// and the data directory they name, through the program's file service.
struct Environment {
    platform::FileService& files;
    records::Notices& notices;
    std::ostream& out;      // the report
    std::ostream& err;      // errors
    platform::Clock& clock; // times a wait for the program's lock of a file
    // The host directory relative paths of the command line start from (the process's own
    // when empty), and the file service's path of an absolute host path (the path itself when
    // unset: drive C: is the root of the file system).
    std::string workingDirectory = {};
    std::function<std::string(const std::string&)> servicePath = {};
};

// What each command does first, as the program starts: the commits a crash cut off are
// completed and old temporaries removed (in the working directory, then in the data
// directory), the data directory taken from mlstfn.dnf (the working directory when it names
// none) and the catalogue loaded. False, and told, when mlstfn.dnf is there but could not be
// read: the data directory is not known.
bool OpenDataDirectory(Environment& env, const records::Storage& store);

// Exit codes: 0 done (what changed or was left out is reported), 1 nothing was written.
int Import(Environment& env, const ImportOptions& options);
int Export(Environment& env, const ExportOptions& options);

} // namespace convert
