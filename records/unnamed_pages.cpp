// The pages of a list without a file, kept in memory until it is saved under a name.
#include "records/data_file_parts.h"
#include "records/data_files.h"

#include <algorithm>
#include <vector>

namespace records {

namespace {

// The info page buffer kept under its own key as a page of a list without a file.
bool KeepPageOfUnnamedList(RecordModel& m);

// The index entry (1-based) of the page of `key` in a list without a file; 0 when none.
int UnnamedPageOf(const RecordModel& m, std::string_view key)
{
    const int count = std::min<int>(int(m.unnamedPages.size()), MaxRecords);
    for (int k = 1; k <= count; ++k) {
        if (SameInfoKey(m.infoIndex[std::size_t(k)].View(), key)) {
            return k;
        }
    }
    return 0;
}

} // namespace

bool KeepUnnamedPage(RecordModel& m, int slot)
{
    m.infoPage.key = InfoKey(InfoKeyOf(m, slot));
    return KeepPageOfUnnamedList(m);
}

bool KeepUnnamedPage(RecordModel& m, const InfoRecord& page)
{
    m.infoPage = page;
    return KeepPageOfUnnamedList(m);
}

namespace {

bool KeepPageOfUnnamedList(RecordModel& m)
{
    const std::string key(m.infoPage.key.View());
    if (m.unnamedPages.empty()) {
        // Without a file no index entry has a page behind it.
        SetInfoCount(m, 0);
    }
    if (const int at = UnnamedPageOf(m, key); at != 0) {
        m.unnamedPages[std::size_t(at - 1)] = m.infoPage;
        return true;
    }
    if (m.unnamedPages.size() >= std::size_t(MaxRecords)) {
        return false;
    }
    m.unnamedPages.push_back(m.infoPage);
    const int at = int(m.unnamedPages.size());
    m.infoIndex[std::size_t(at)] = m.infoPage.key;
    SetInfoCount(m, at);
    return true;
}

} // namespace

void FollowUnnamedPage(RecordModel& m, std::string_view oldKey, std::string_view newKey)
{
    const int at = UnnamedPageOf(m, oldKey);
    if (at == 0 || UnnamedPageOf(m, newKey) != 0) {
        return;
    }
    m.infoIndex[std::size_t(at)] = InfoKey(std::string(newKey));
    m.unnamedPages[std::size_t(at - 1)].key = m.infoIndex[std::size_t(at)];
}

void RekeyUnnamedPages(RecordModel& m, const std::vector<PageKeyChange>& changes)
{
    // Every new key from the keys as they were, so that two pages trading keys both follow.
    const int count = std::min<int>(int(m.unnamedPages.size()), MaxRecords);
    std::vector<InfoKey> keys(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        keys[std::size_t(k - 1)] = m.infoIndex[std::size_t(k)];
        for (const PageKeyChange& change : changes) {
            if (SameInfoKey(m.infoIndex[std::size_t(k)].View(), change.from)) {
                keys[std::size_t(k - 1)] = InfoKey(change.to);
                break;
            }
        }
    }
    for (int k = 1; k <= count; ++k) {
        m.infoIndex[std::size_t(k)] = keys[std::size_t(k - 1)];
        m.unnamedPages[std::size_t(k - 1)].key = keys[std::size_t(k - 1)];
    }
}

bool ReadUnnamedPage(RecordModel& m, int index)
{
    if (index < 1 || std::size_t(index) > m.unnamedPages.size()) {
        return false;
    }
    m.infoPage = m.unnamedPages[std::size_t(index - 1)];
    return true;
}

} // namespace records
