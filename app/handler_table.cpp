#include "app/handler_table.h"

namespace installer::runtime {

Fault CheckHandlerTable(const unsigned char* table, std::uintptr_t function, HandlerTable& read) {
    read = HandlerTable{};
    const unsigned char* at = table;
    const unsigned landing_encoding = *at++;
    read.landing_base = function;
    if (landing_encoding != kEncodingOmitted) {
        if (CheckEncoding(landing_encoding) != Fault::None) {
            return Fault::Encoding;
        }
        read.landing_base = ReadEncoded(landing_encoding, at);
    }
    read.type_encoding = *at++;
    if (read.type_encoding != kEncodingOmitted) {
        // The types are found by their index: each in as many bytes as the others.
        if (CheckEncoding(read.type_encoding) != Fault::None ||
            EncodedSize(read.type_encoding) == 0) {
            return Fault::Encoding;
        }
        const std::uintptr_t offset = ReadUnsignedLeb128(at);
        read.types = at + offset;
    }
    read.call_encoding = *at++;
    if (CheckEncoding(read.call_encoding) != Fault::None) {
        return Fault::Encoding;
    }
    const std::uintptr_t calls_length = ReadUnsignedLeb128(at);
    read.calls = at;
    read.actions = at + calls_length;
    return Fault::None;
}

CallEntry ReadCall(const HandlerTable& table, const unsigned char*& at) {
    CallEntry call;
    call.start = ReadEncoded(table.call_encoding, at);
    call.length = ReadEncoded(table.call_encoding, at);
    const std::uintptr_t pad = ReadEncoded(table.call_encoding, at);
    call.landing = pad != 0 ? table.landing_base + pad : 0;
    call.action = ReadUnsignedLeb128(at);
    return call;
}

Action ReadAction(const unsigned char* record) {
    Action action;
    action.filter = ReadSignedLeb128(record);
    const unsigned char* displacement_field = record;
    const std::intptr_t displacement = ReadSignedLeb128(record);
    action.next = displacement != 0 ? displacement_field + displacement : nullptr;
    return action;
}

Fault CheckHandlerType(const HandlerTable& table, std::uintptr_t index, std::uintptr_t& type) {
    if (table.types == nullptr) {
        return Fault::Types;
    }
    const unsigned char* entry = table.types - index * EncodedSize(table.type_encoding);
    type = ReadEncoded(table.type_encoding, entry);
    return Fault::None;
}

const unsigned char* AllowedTypes(const HandlerTable& table, std::intptr_t filter) {
    return table.types + (-filter - 1);
}

} // namespace installer::runtime
