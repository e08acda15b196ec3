// The contacts of an input, read as a stream: its format told from its name and its start, then
// each contact handed on as soon as it has been read, so that no more of the input is held
// than the card, the row or the entry being read. A byte order mark of UTF-16 makes the whole
// input UTF-16.
#pragma once

#include "convert/contact.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace convert {

enum class Format { Guess, Vcard, Csv, Ldif };

struct ReadOptions {
    Format format = Format::Guess;
    std::string columns;   // a CSV mapping (MappingFromOption), empty: from the header
    bool noHeader = false; // the CSV has no header row (then columns are needed)
    std::string encoding;  // the input's character set; empty: UTF-8, else Latin-1
    char delimiter = 0;    // 0: guessed
};

// Takes the contacts of a ContactReader: each is read into the contact Next gives, then handed
// over by Take.
class ContactSink {
public:
    virtual ~ContactSink() = default;
    // Where the next contact is read; whatever it holds is replaced.
    virtual Contact& Next() = 0;
    // The contact Next gave, now read; false stops the reading there.
    virtual bool Take(Contact& contact) = 0;
    // What was passed over, the input's name before it.
    virtual void Problem(std::string text) = 0;
};

// The contacts of one input given a block at a time, each block wherever it ends.
class ContactReader {
public:
    enum class Outcome {
        More,    // give the next block
        Done,    // the whole input was read (from Finish)
        Stopped, // the sink stopped the reading
        Failed,  // `error` tells why
        Again,   // a CSV read as UTF-8 is not: give the whole input again, with notUtf8
    };
    // `name` (the file's name) helps tell the format. `notUtf8`: a CSV is known to hold more
    // than UTF-8, and is read as Latin-1 (Windows-1252) unless options give its encoding.
    ContactReader(std::string name, const ReadOptions& options, ContactSink& sink,
                  bool notUtf8 = false);
    ~ContactReader();
    ContactReader(const ContactReader&) = delete;
    ContactReader& operator=(const ContactReader&) = delete;

    Outcome Feed(std::string_view block, std::string& error);
    // The end of the input.
    Outcome Finish(std::string& error);
    // Whether Feed or Finish may still answer Again.
    bool MayAskAgain() const;

    struct State;

private:
    std::unique_ptr<State> state_;
};

// The contacts of a file's bytes, added to `contacts`. `name` (the file's name) helps guess
// the format. False, with `error` set, for an unknown format or a CSV whose columns give no
// name.
bool ReadContacts(std::string_view bytes, const std::string& name, const ReadOptions& options,
                  std::vector<Contact>& contacts, std::vector<std::string>& problems,
                  std::string& error);

} // namespace convert
