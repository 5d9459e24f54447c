/*
 * Turns spreadsheet rows into key and text pairs and looks texts up by key. load walks the pugixml
 * tree and appends to m_entries; find scans that vector, and both wide getters convert its result.
 * Repeated loads accumulate until clear, and the earliest row wins among duplicate keys.
 */
#include "engine/data/string_table.h"

#include <pugixml.hpp>

#include "engine/core/text.h"

const char* const KCStringTable::kValueNotLoaded = "Value not loaded";

void KCStringTable::load(const pugi::xml_document* document, int keyColumn, int valueColumn)
{
    if (!document)
        return;
    const pugi::xml_node firstRow =
        document->child("Workbook").child("Worksheet").child("Table").child("Row");
    if (!firstRow)
        return;
    m_keyColumn = keyColumn != 0 ? keyColumn : kDefaultKeyColumn;
    m_valueColumn = valueColumn != 0 ? valueColumn : kDefaultValueColumn;

    // Numbering restarts at 1 for each load, so after a second load an entry's row need not match
    // its position.
    int rowNumber = 1;
    for (pugi::xml_node row = firstRow; row; row = row.next_sibling(), ++rowNumber)
    {
        Entry entry;
        entry.row = rowNumber;
        int column = 1;
        for (pugi::xml_node cell = row.first_child(); cell; cell = cell.next_sibling(), ++column)
        {
            // A spreadsheet cell keeps its text in a Data child; text() of
            // that child also covers a cell that holds its text directly.
            if (column == m_keyColumn)
                entry.key = cell.first_child().text().get();
            // Tested separately from the key, so one column can serve as both. An empty cell
            // stores an empty text; a row too short for the column keeps the default.
            if (column == m_valueColumn)
                entry.value = cell.first_child().text().get();
        }
        m_entries.push_back(std::move(entry));
    }
    m_count = static_cast<int>(m_entries.size());
}

std::string KCStringTable::find(const std::string& key) const
{
    for (const Entry& entry : m_entries)
    {
        if (entry.key == key)
            return entry.value;
    }
    return key;
}

void KCStringTable::getWide(std::wstring& out, const char* key) const
{
    if (!key)
    {
        out.clear();
        return;
    }
    out = utf8ToWide(find(key));
}

void KCStringTable::getWideFromString(std::wstring& out, const std::string& key) const
{
    out = utf8ToWide(find(key));
}

void KCStringTable::clear()
{
    m_entries.clear();
    m_count = 0;
}
