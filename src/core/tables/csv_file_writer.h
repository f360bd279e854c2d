#pragma once
/// Writes records as CSV text: fields joined by ",", each record ended by CR LF. A field
/// holding a comma, a double quote, CR or LF is quoted, with its double quotes doubled.

#include <ostream>
#include <string>
#include <vector>

namespace DataProperty {

class CsvFileCommon {
public:
    static constexpr char Delimiter = ',';
    static constexpr char Quote = '"';
};

class CsvFileWriter {
public:
    explicit CsvFileWriter(std::ostream &out) : out_(out) {}
    void WriteRow(const std::vector<std::string> &fields);

    static std::string Encode(const std::string &field);

private:
    std::ostream &out_;
};

}  // namespace DataProperty
