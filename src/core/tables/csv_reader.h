#pragma once
/// Cuts a CSV text into records of fields. A double quote switches quoting on anywhere in
/// a field (a"b,c"d is the one field ab,cd); inside quotes two double quotes stand for
/// one. Records end at CR LF, CR or LF; fields are never trimmed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace DataProperty {

class CSVReader {
public:
    using Record = std::vector<std::string>;

    /// Every record of the text; an empty text has none.
    static std::vector<Record> ParseCSV(std::string_view text);

    /// Reads a text one record at a time; the table parser walks its records this way.
    class Cursor {
    public:
        explicit Cursor(std::string_view text) : text_(text) {}
        /// Fills the next record; false at the end of the text.
        bool Next(Record &record);
        /// The line of the text (from 1) that the record last filled starts on; records
        /// with quoted line breaks span several.
        int line() const { return recordLine_; }

    private:
        std::string_view text_;
        std::size_t pos_ = 0;
        bool done_ = false;
        int nextLine_ = 1;
        int recordLine_ = 0;
    };

    /// The character buffer that fields are built in, shared by every parse.
    static std::string buffer;
};

}  // namespace DataProperty
