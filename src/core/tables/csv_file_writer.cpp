/*
 * Writes rows straight to the caller's stream, which must outlive the writer.
 */
#include "core/tables/csv_file_writer.h"

namespace DataProperty {

std::string CsvFileWriter::Encode(const std::string &field) {
    // Plain fields, empty ones included, pass through unquoted.
    if (field.find_first_of(",\"\r\n") == std::string::npos) return field;
    std::string out(1, CsvFileCommon::Quote);
    for (char c : field) {
        // Doubling keeps an inner quote from ending the field: a"b becomes "a""b".
        if (c == CsvFileCommon::Quote) out += CsvFileCommon::Quote;
        out += c;
    }
    out += CsvFileCommon::Quote;
    return out;
}

void CsvFileWriter::WriteRow(const std::vector<std::string> &fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out_ << CsvFileCommon::Delimiter;
        out_ << Encode(fields[i]);
    }
    out_ << "\r\n";
}

}  // namespace DataProperty
