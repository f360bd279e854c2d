#include "core/tables/csv_reader.h"

namespace DataProperty {

std::string CSVReader::buffer = [] {
    std::string initial;
    initial.reserve(100);
    return initial;
}();

namespace {

// Appends the buffer as the next field of the record, reusing the record's strings.
void EndField(CSVReader::Record &record, std::size_t &fields, std::string &buffer) {
    if (fields < record.size()) {
        record[fields].assign(buffer);
    } else {
        record.emplace_back(buffer);
    }
    ++fields;
    buffer.clear();
}

}  // namespace

bool CSVReader::Cursor::Next(Record &record) {
    if (done_ || pos_ >= text_.size()) {
        done_ = true;
        return false;
    }
    // A parse that another parse interrupts between records finds the buffer empty; a
    // record is always read in one go, so the shared buffer is never used by two at once.
    std::string &field = buffer;
    field.clear();
    std::size_t fields = 0;
    bool quoted = false;
    const std::size_t size = text_.size();
    while (pos_ < size) {
        char c = text_[pos_];
        bool last = pos_ + 1 == size;
        if (last) {
            ++pos_;
            if (!quoted) {
                if (c == ',') {
                    EndField(record, fields, field);
                } else if (c != '\r' && c != '\n') {
                    field += c;
                }
            } else if (c != '"' && c != '\r' && c != '\n') {
                field += c;
            }
            EndField(record, fields, field);
            done_ = true;
            break;
        }
        char n = text_[pos_ + 1];
        if (!quoted) {
            if (c == '"') {
                quoted = true;
                ++pos_;
            } else if (c == ',') {
                EndField(record, fields, field);
                ++pos_;
            } else if (c == '\r' || c == '\n') {
                EndField(record, fields, field);
                pos_ += (c == '\r' && n == '\n') ? 2 : 1;
                break;
            } else {
                field += c;
                ++pos_;
            }
        } else if (c == '"') {
            if (n == '"') {
                field += '"';
                pos_ += 2;
                // A doubled quote that takes the last two characters still closes the record.
                if (pos_ >= size) {
                    EndField(record, fields, field);
                    done_ = true;
                    break;
                }
            } else {
                quoted = false;
                ++pos_;
            }
        } else {
            field += c;
            ++pos_;
        }
    }
    if (pos_ >= size && !done_) done_ = fields == 0;
    record.resize(fields);
    return fields > 0 || !done_;
}

std::vector<CSVReader::Record> CSVReader::ParseCSV(std::string_view text) {
    std::vector<Record> records;
    Cursor cursor(text);
    Record record;
    while (cursor.Next(record)) records.push_back(record);
    return records;
}

}  // namespace DataProperty
