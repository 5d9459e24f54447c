#pragma once

#include <string>
#include <vector>

namespace pugi
{
class xml_document;
}

// Localisation table: text keys to the texts shown on screen, read from a
// spreadsheet in the Excel 2003 XML form (Workbook / Worksheet / Table / Row
// / Cell / Data). A key the table lacks reads as itself, so a missing
// translation shows its key rather than failing.
class KCStringTable
{
  public:
    // What an entry's texts read until a cell fills them.
    static const char* const kValueNotLoaded;
    static constexpr int kDefaultKeyColumn = 1;
    static constexpr int kDefaultValueColumn = 2;

    struct Entry
    {
        int row = 0; // 1 for the first row
        std::string key = kValueNotLoaded;
        std::string value = kValueNotLoaded;
    };

    KCStringTable() = default;
    ~KCStringTable() { clear(); }
    KCStringTable(const KCStringTable&) = delete;
    KCStringTable& operator=(const KCStringTable&) = delete;

    // Appends one entry per row of the first table of the first worksheet,
    // the header row included. Columns count from 1; 0 takes the default.
    // The n-th child of a row is column n: a cell's index attribute that
    // skips columns is not honoured. A document missing any level leaves the
    // table unchanged. The document stays the caller's.
    void load(const pugi::xml_document* document, int keyColumn = 0, int valueColumn = 0);

    // The value of the first row, top down, whose key matches byte for byte;
    // the key itself when none does.
    std::string find(const std::string& key) const;
    // find(), widened from UTF-8. A null key gives an empty text.
    void getWide(std::wstring& out, const char* key) const;
    void getWideFromString(std::wstring& out, const std::string& key) const;

    void clear();

    int getCount() const { return m_count; }
    const std::vector<Entry>& getEntries() const { return m_entries; }
    int getKeyColumn() const { return m_keyColumn; }
    int getValueColumn() const { return m_valueColumn; }

  private:
    std::vector<Entry> m_entries;
    int m_count = 0;
    // 0 until a load sets them.
    int m_keyColumn = 0;
    int m_valueColumn = 0;
};
