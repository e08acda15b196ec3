/*
 * Builds contact records and the raw bytes of the files that hold them, so that tests can put data
 * on the disk without going through storage.
 */
#include "support/storage_rig.h"

namespace testsupport {

records::ContactRecord MakeRecord(const std::vector<std::string>& fields)
{
    records::ContactRecord record;
    for (std::size_t k = 0; k < fields.size() && k < 8; ++k) {
        // Field numbers start at 1, so fields[0] goes into field 1; entries after the eighth are
        // ignored.
        record.FieldText(int(k) + 1).Assign(fields[k]);
    }
    return record;
}

std::string CifBytes(const std::vector<records::ContactRecord>& records)
{
    std::string bytes;
    for (const auto& r : records) {
        // The object's memory is the file format here: records follow each other with no header or
        // separator, and a change to the struct's layout changes the bytes.
        bytes.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return bytes;
}

std::string CatalogueBytes(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out;
    for (const auto& [name, order] : entries) {
        records::CatalogueEntry entry;
        entry.name.Assign(name);
        entry.order.Assign(order);
        out.append(reinterpret_cast<const char*>(&entry), sizeof entry);
    }
    return out;
}

} // namespace testsupport
