// What the commands of tessaly-convert share: the tables of the data directory, the paths of
// the command line, and the files outside the data files (an export's file, the cards of a
// vdir), read and written through the program's file service.
#pragma once

#include "convert/operations.h"
#include "platform/file_service.h"
#include "records/record_model.h"
#include "records/storage.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace convert {

// The tables of the data directory that mlstfn.dnf names (the working directory when it names
// none), with the catalogue loaded.
struct Tables {
    records::RecordModel model;
    records::Storage store;
    // False when the data directory is not known (told).
    bool opened = true;
    explicit Tables(Environment& env);
};

// A set whose recovery journal holds changes the program never saved is not written: they
// would be lost, or put back over records they were never made to. False when it holds such
// changes: what they are and how to recover them is said. Pre: this command holds the set's
// lock (MayWriteSet), so that no copy of the program is writing the journal.
bool MayWriteOverJournal(Tables& t, Environment& env, const std::string& name);

// "1 record", "2 records": a count and its noun.
std::string Counted(std::size_t count, std::string_view noun);

// A path of the command line as an absolute host path.
std::string HostPathOf(const Environment& env, const std::string& path);
// The file service's path of an absolute host path.
std::string ServicePathOf(const Environment& env, const std::string& hostPath);
// The extension of a name in lower case, with its dot (".vcf"); empty when it has none.
std::string LowerExtensionOf(const std::string& name);

// Writes a file outside the data files (an export, a card) through the safe replace; false,
// told through the notices, when it could not be written.
bool WriteHostFile(Environment& env, const std::string& hostPath, const std::string& bytes);
// The bytes of a regular file (or a link to one) through the file service, which never waits
// on a name that is a FIFO or a device; false when it cannot be read.
bool ReadServiceFile(Environment& env, const std::string& hostPath, std::string& bytes);
// The same for a path of the file service (a file of the data directory): the status of the
// open or the read.
platform::FileStatus ReadWholeFile(platform::FileService& files, const std::string& path,
                                   std::string& bytes);

// Whether a name found in a folder can be read and written there as it is: the file
// service's paths take a backslash as a separator, so a name with one ("..\\x.vcf") would
// lead elsewhere; a control character is no name an address book gives either.
bool IsPlainName(std::string_view name);

// A name in a vdir holds a card only when it is a regular file. A symbolic link, a FIFO or
// anything else there was not made by an address book: it is never written through nor
// replaced, and never read as a card.
bool IsRegularCard(const std::filesystem::path& path);

} // namespace convert
