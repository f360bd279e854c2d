#pragma once
/// Schema fields and messages as short texts, so that tests state a file's agreed shape as
/// the server and the scripts' copies speak it.

#include <google/protobuf/descriptor.h>

#include <string>
#include <vector>

namespace support {

/// A field as "number name type": a list's type is "[]element", a map's "map<key,value>", a
/// sub-message's its message name.
inline std::string FieldText(const google::protobuf::FieldDescriptor &field) {
    using FD = google::protobuf::FieldDescriptor;
    auto type = [](const FD &f) -> std::string {
        return f.type() == FD::TYPE_MESSAGE ? f.message_type()->name() : f.type_name();
    };
    std::string kind;
    if (field.is_map())
        kind = "map<" + type(*field.message_type()->field(0)) + "," + type(*field.message_type()->field(1)) +
               ">";
    else
        kind = (field.is_repeated() ? "[]" : "") + type(field);
    return std::to_string(field.number()) + " " + field.name() + " " + kind;
}

/// A message as "Name: field; field", its fields as FieldText gives them in schema order.
inline std::string MessageText(const google::protobuf::Descriptor &message) {
    std::string text = message.name() + ":";
    for (int f = 0; f < message.field_count(); ++f)
        text += (f == 0 ? " " : "; ") + FieldText(*message.field(f));
    return text;
}

/// A schema file's agreed shape: the files it imports and its messages as MessageText gives
/// them, in the file's order.
struct FileShape {
    const google::protobuf::FileDescriptor *file;
    std::vector<std::string> imports;
    std::vector<std::string> messages;
};

/// The names of the files that a schema file imports, in its order.
inline std::vector<std::string> ImportsOf(const google::protobuf::FileDescriptor &file) {
    std::vector<std::string> imports;
    for (int d = 0; d < file.dependency_count(); ++d) imports.push_back(file.dependency(d)->name());
    return imports;
}

}  // namespace support
