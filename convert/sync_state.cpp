/*
 * Converts the sync state to its text form and back, and looks up or replaces folders within it.
 * Writing escapes each field, joins fields with tabs and closes with a checksum over everything
 * before the last line. Reading goes the other way: it verifies that checksum first, then splits
 * lines into fields and unescapes them into a separate state, handed over only once the whole text
 * has parsed. The two directions must agree on field order and escaping.
 */
#include "convert/sync_state.h"

#include "platform/ascii.h"

#include <cstdint>
#include <cstdio>

namespace convert {

namespace {

// Compared exactly on reading, so changing it makes state files already written unreadable.
constexpr std::string_view Header = "tessaly-sync 1";

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto byte = std::uint8_t(ch);
        // Tabs and newlines separate fields and lines, so they must not appear raw; '%' is escaped
        // too so that decoding is unambiguous. A tab becomes "%09" and "50%" becomes "50%25".
        // Bytes from 0x80 up pass unchanged, which the unsigned cast ensures where char is signed.
        if (byte < 0x20 || byte == 0x7F || ch == '%') {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", unsigned(byte));
            out += hex;
        } else {
            out += ch;
        }
    }
    return out;
}

bool Unescaped(std::string_view text, std::string& out)
{
    out.clear();
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] != '%') {
            out += text[k];
            continue;
        }
        // Two digits must follow the '%': "%4" fails here, while "%41" passes and gives "A".
        if (k + 2 >= text.size()) {
            return false;
        }
        const int high = platform::HexDigit(text[k + 1]);
        const int low = platform::HexDigit(text[k + 2]);
        if (high < 0 || low < 0) {
            return false;
        }
        out += char(high * 16 + low);
        k += 2;
    }
    return true;
}

std::string Checksum(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const char ch : text) {
        // Unsigned arithmetic wraps modulo 2^64, and the result depends on the order of the bytes
        // as well as their values.
        hash = (hash ^ std::uint8_t(ch)) * 1099511628211ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

std::vector<std::string_view> Fields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    // Running one step past the end pushes the last field as well. An empty line therefore yields
    // one empty field, which lets the parser read fields[0] without a check.
    for (std::size_t k = 0; k <= line.size(); ++k) {
        if (k == line.size() || line[k] == '\t') {
            fields.push_back(line.substr(start, k - start));
            start = k + 1;
        }
    }
    return fields;
}

} // namespace

const SyncFolder* SyncState::Find(std::string_view path) const
{
    for (const SyncFolder& folder : folders) {
        if (folder.path == path) {
            // Points into the folders vector, so adding a folder can invalidate it.
            return &folder;
        }
    }
    return nullptr;
}

void SyncState::Set(SyncFolder folder)
{
    for (SyncFolder& f : folders) {
        if (f.path == folder.path) {
            // Replaced in place, so the folder order, and with it the written text, stays the same
            // when nothing else changes.
            f = std::move(folder);
            return;
        }
    }
    folders.push_back(std::move(folder));
}

std::string SyncStateText(const SyncState& state)
{
    std::string text(Header);
    text += '\n';
    for (const SyncFolder& folder : state.folders) {
        text += "vdir\t" + Escaped(folder.path) + "\n";
        for (const SyncPair& p : folder.pairs) {
            text += "pair";
            // ParseSyncState fills its fields by position, so its list must keep this same order.
            for (const std::string* field :
                 {&p.uid, &p.file, &p.record, &p.recordDigest, &p.cardDigest, &p.restDigest}) {
                text += '\t';
                text += Escaped(*field);
            }
            text += '\n';
        }
    }
    // The checksum is taken before the end line is appended and so covers all the lines above it.
    text += "end\t" + Checksum(text) + "\n";
    return text;
}

bool ParseSyncState(std::string_view text, SyncState& state)
{
    // Cleared first, so every failure below leaves the caller an empty state.
    state = SyncState{};
    // The last match is wanted, because a field ending in "end" before a tab, such as a UID
    // "weekend", also matches.
    const std::size_t endAt = text.rfind("end\t");
    // The end line must start a line and be the very last thing in the text; even one extra byte
    // after it fails the comparison.
    if (endAt == std::string_view::npos || (endAt > 0 && text[endAt - 1] != '\n') ||
        text.substr(endAt) != "end\t" + Checksum(text.substr(0, endAt)) + "\n") {
        return false;
    }
    std::string_view body = text.substr(0, endAt);
    SyncState read;
    bool first = true;
    while (!body.empty()) {
        const std::size_t eol = body.find('\n');
        if (eol == std::string_view::npos) {
            return false;
        }
        const std::string_view line = body.substr(0, eol);
        body.remove_prefix(eol + 1);
        if (first) {
            if (line != Header) {
                return false;
            }
            first = false;
            continue;
        }
        const std::vector<std::string_view> fields = Fields(line);
        if (fields[0] == "vdir" && fields.size() == 2) {
            SyncFolder folder;
            // Unescaped fills folder.path, so it has to run before the empty and duplicate checks.
            if (!Unescaped(fields[1], folder.path) || folder.path.empty() ||
                read.Find(folder.path) != nullptr) {
                return false;
            }
            // The tag plus six values make seven fields, and a pair belongs to the latest vdir
            // line, so one must have come before.
            read.folders.push_back(std::move(folder));
        } else if (fields[0] == "pair" && fields.size() == 7 && !read.folders.empty()) {
            SyncPair p;
            std::string* const into[] = {&p.uid,          &p.file,       &p.record,
                                         &p.recordDigest, &p.cardDigest, &p.restDigest};
            for (std::size_t k = 0; k < 6; ++k) {
                if (!Unescaped(fields[k + 1], *into[k])) {
                    return false;
                }
            }
            // The UID may be empty but the file name may not, since it identifies a card without a
            // UID.
            if (p.file.empty()) {
                return false;
            }
            read.folders.back().pairs.push_back(std::move(p));
        } else {
            return false;
        }
    }
    // Reached with first still set when the text is only an end line; a header with no folders is
    // a valid empty state.
    if (first) {
        return false;
    }
    state = std::move(read);
    return true;
}

} // namespace convert
