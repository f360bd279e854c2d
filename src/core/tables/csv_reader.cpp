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

// The first comma, quote or line break at or after pos; the size when there is none.
std::size_t PlainRunEnd(std::string_view text, std::size_t pos) {
    const char *p = text.data() + pos;
    const char *end = text.data() + text.size();
    while (p < end && *p != ',' && *p != '"' && *p != '\r' && *p != '\n') ++p;
    return std::size_t(p - text.data());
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
    recordLine_ = nextLine_;
    const std::size_t start = pos_;
    struct CountLines {
        Cursor &cursor;
        std::size_t start;
        // Each LF, and each CR not followed by LF, ends a line.
        ~CountLines() {
            std::string_view read = cursor.text_.substr(start, cursor.pos_ - start);
            for (std::size_t i = 0; i < read.size(); ++i)
                if (read[i] == '\n' || (read[i] == '\r' && (i + 1 >= read.size() || read[i + 1] != '\n')))
                    ++cursor.nextLine_;
        }
    } countLines{*this, start};
    std::size_t fields = 0;
    bool quoted = false;
    const std::size_t size = text_.size();
    auto finish = [&] {
        EndField(record, fields, field);
        done_ = true;
    };
    while (pos_ < size) {
        // Ordinary characters go to the field a run at a time.
        std::size_t run = quoted ? text_.find('"', pos_) : PlainRunEnd(text_, pos_);
        if (run == std::string_view::npos) run = size;
        if (run > pos_) {
            std::size_t end = run;
            // Inside quotes a line break that ends the text is dropped.
            if (quoted && end == size && (text_[end - 1] == '\r' || text_[end - 1] == '\n')) --end;
            field.append(text_.data() + pos_, end - pos_);
            pos_ = run;
        }
        if (pos_ >= size) {
            finish();
            break;
        }
        char c = text_[pos_];
        if (pos_ + 1 == size) {
            // The last character: a comma adds one more empty field; in the plain state any
            // other character but a line break is kept, in quotes a quote is not.
            ++pos_;
            if (!quoted && c == ',') {
                EndField(record, fields, field);
            } else if (!quoted && c == '"') {
                field += c;
            }
            finish();
            break;
        }
        char n = text_[pos_ + 1];
        if (quoted) {
            if (n == '"') {
                field += '"';
                pos_ += 2;
                // A doubled quote that takes the last two characters still closes the record.
                if (pos_ >= size) {
                    finish();
                    break;
                }
            } else {
                quoted = false;
                ++pos_;
            }
        } else if (c == '"') {
            quoted = true;
            ++pos_;
        } else if (c == ',') {
            EndField(record, fields, field);
            ++pos_;
        } else {
            EndField(record, fields, field);
            pos_ += (c == '\r' && n == '\n') ? 2 : 1;
            break;
        }
    }
    record.resize(fields);
    return true;
}

std::vector<CSVReader::Record> CSVReader::ParseCSV(std::string_view text) {
    std::vector<Record> records;
    Cursor cursor(text);
    Record record;
    while (cursor.Next(record)) records.push_back(record);
    return records;
}

}  // namespace DataProperty
