// Install.exe's own exception support reads only the table encodings, unwinding
// instructions and handler-table entries it was written for, and ends the program on
// any other. This test holds the real Install.exe's tables to it: the program's image
// is laid out at its section addresses, relocated to where it lies, and every record
// of its unwind tables and every handler table they name is read by the program's
// own readers, at every address of every function.

#include "app/frame_rules.h"
#include "app/frame_table.h"
#include "app/handler_table.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace installer::runtime {
namespace {

std::uint32_t Word(const unsigned char* at) {
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

// A program's image as the loader lays it out, at an address of the test's choosing.
struct Image {
    std::vector<unsigned char> bytes;
    std::size_t tables_begin = 0; // the unwind tables' section
    std::size_t tables_end = 0;

    const unsigned char* At(std::size_t offset) const { return bytes.data() + offset; }
    unsigned char* At(std::size_t offset) { return bytes.data() + offset; }
    bool Holds(std::uintptr_t address, std::size_t size = 1) const {
        const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
        return address >= begin && address - begin + size <= bytes.size();
    }
};

// Lays out the program at `path`; an empty image, with the reason recorded, where it
// cannot be.
Image Load(const std::string& path) {
    Image image;
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), {}};
    if (file.size() < sizeof(IMAGE_DOS_HEADER)) {
        ADD_FAILURE() << path << ": not readable";
        return image;
    }
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(file.data() + dos->e_lfanew);
    const IMAGE_OPTIONAL_HEADER32& optional = nt->OptionalHeader;
    image.bytes.assign(optional.SizeOfImage, 0);
    std::memcpy(image.bytes.data(), file.data(), optional.SizeOfHeaders);
    const auto* sections = IMAGE_FIRST_SECTION(nt);
    // Long section names are kept in the symbols' string table ("/offset").
    const unsigned char* strings =
        file.data() + nt->FileHeader.PointerToSymbolTable + nt->FileHeader.NumberOfSymbols * 18;
    for (unsigned i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
        const IMAGE_SECTION_HEADER& section = sections[i];
        std::string name(reinterpret_cast<const char*>(section.Name),
                         strnlen(reinterpret_cast<const char*>(section.Name), 8));
        if (name[0] == '/') {
            name = reinterpret_cast<const char*>(strings + std::stoul(name.substr(1)));
        }
        const std::size_t raw =
            std::min<std::size_t>(section.SizeOfRawData, section.Misc.VirtualSize);
        std::memcpy(image.At(section.VirtualAddress), file.data() + section.PointerToRawData, raw);
        if (name == ".eh_frame" || name == ".eh_fram") {
            image.tables_begin = section.VirtualAddress;
            image.tables_end = section.VirtualAddress + section.Misc.VirtualSize;
        }
    }
    // Every absolute address in the image moved by as much as the image did.
    const IMAGE_DATA_DIRECTORY& relocations =
        optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_BASERELOC];
    EXPECT_NE(relocations.Size, 0u) << path << ": no relocations to lay it out anywhere";
    const std::uint32_t moved =
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(image.bytes.data())) -
        optional.ImageBase;
    for (std::size_t block = relocations.VirtualAddress;
         block < relocations.VirtualAddress + relocations.Size;) {
        const std::uint32_t page = Word(image.At(block));
        const std::uint32_t size = Word(image.At(block + 4));
        if (size < 8) {
            break;
        }
        for (std::size_t entry = block + 8; entry < block + size; entry += 2) {
            std::uint16_t item;
            std::memcpy(&item, image.At(entry), 2);
            if (item >> 12 == IMAGE_REL_BASED_HIGHLOW) {
                unsigned char* field = image.At(page + (item & 0x0FFF));
                const std::uint32_t value = Word(field) + moved;
                std::memcpy(field, &value, 4);
            } else {
                EXPECT_EQ(item >> 12, IMAGE_REL_BASED_ABSOLUTE) << "relocation kind";
            }
        }
        block += size;
    }
    EXPECT_NE(image.tables_end, 0u) << path << ": no unwind tables";
    return image;
}

// The kinds of type information the runtime's matching knows, by their own types' names.
const std::set<std::string>& KnownTypeKinds() {
    static const std::set<std::string> kinds = {
        "N10__cxxabiv117__class_type_infoE", "N10__cxxabiv120__si_class_type_infoE",
        "N10__cxxabiv121__vmi_class_type_infoE", "N10__cxxabiv119__pointer_type_infoE",
        "N10__cxxabiv123__fundamental_type_infoE"};
    return kinds;
}

struct Findings {
    std::vector<std::string> problems;
    unsigned commons = 0;
    unsigned descriptions = 0;
    unsigned addresses = 0;                 // at which the rules were worked out
    unsigned past_end = 0;                  // descriptions after the end record
    std::set<std::string> header_encodings; // landing pads, types, calls
    unsigned cleanups = 0;
    unsigned allowed_lists = 0;
    std::set<std::uintptr_t> handler_tables;
    unsigned calls = 0;
    std::map<std::string, unsigned> handler_types; // by name; "..." for every exception
};

std::string Where(const Image& image, const unsigned char* at) {
    return "at image offset " + std::to_string(at - image.At(0));
}

void Problem(Findings& found, const std::string& what, Fault fault = Fault::None) {
    found.problems.push_back(
        what +
        (fault != Fault::None ? " (fault " + std::to_string(static_cast<int>(fault)) + ")" : ""));
}

// What a handler's type entry names must be type information the runtime can match.
void CheckType(const Image& image, std::uintptr_t type, Findings& found) {
    if (type == 0) {
        ++found.handler_types["..."];
        return;
    }
    const auto word = [](std::uintptr_t address) {
        return static_cast<std::uintptr_t>(Word(reinterpret_cast<const unsigned char*>(address)));
    };
    // Type information: its table of functions (with the type information of its own
    // kind just before it), then its name.
    if (!image.Holds(type, 8) || !image.Holds(word(type) - 4, 4) ||
        !image.Holds(word(word(type) - 4), 8) || !image.Holds(word(word(word(type) - 4) + 4)) ||
        !image.Holds(word(type + 4))) {
        Problem(found, "a handler's type outside the program");
        return;
    }
    const std::string kind = reinterpret_cast<const char*>(word(word(word(type) - 4) + 4));
    const std::string name = reinterpret_cast<const char*>(word(type + 4));
    if (KnownTypeKinds().count(kind) == 0) {
        Problem(found, "a handler's type " + name + " of the unknown kind " + kind);
    }
    ++found.handler_types[name];
}

void CheckHandlerTable(const Image& image, const Description& description, Findings& found) {
    const auto* table = reinterpret_cast<const unsigned char*>(description.data_area);
    if (!image.Holds(description.data_area)) {
        Problem(found, "a handler table outside the program");
        return;
    }
    if (!found.handler_tables.insert(description.data_area).second) {
        return;
    }
    HandlerTable read;
    if (const Fault fault = CheckHandlerTable(table, description.start, read);
        fault != Fault::None) {
        Problem(found, "handler table " + Where(image, table), fault);
        return;
    }
    char encodings[16];
    std::snprintf(encodings, sizeof encodings, "%02x/%02x/%02x", table[0], read.type_encoding,
                  read.call_encoding);
    found.header_encodings.insert(encodings);
    const unsigned char* at = read.calls;
    while (at < read.actions) {
        const CallEntry call = ReadCall(read, at);
        ++found.calls;
        if (call.start + call.length > description.range ||
            (call.landing != 0 && call.landing - description.start >= description.range)) {
            Problem(found, "a call entry outside its function " + Where(image, table));
        }
        // The actions are a chain through the table; a sound one is short.
        const unsigned char* record = call.action != 0 ? read.actions + call.action - 1 : nullptr;
        for (unsigned steps = 0; record != nullptr; ++steps) {
            if (steps == 32 || record < read.actions ||
                !image.Holds(reinterpret_cast<std::uintptr_t>(record))) {
                Problem(found, "an action chain that does not end " + Where(image, table));
                break;
            }
            const Action action = ReadAction(record);
            std::uintptr_t type = 0;
            found.cleanups += action.filter == 0 ? 1 : 0;
            found.allowed_lists += action.filter < 0 ? 1 : 0;
            if (action.filter > 0) {
                const Fault fault =
                    CheckHandlerType(read, static_cast<std::uintptr_t>(action.filter), type);
                if (fault != Fault::None) {
                    Problem(found, "a handler's type " + Where(image, table), fault);
                } else {
                    CheckType(image, type, found);
                }
            } else if (action.filter < 0) {
                const unsigned char* allowed = AllowedTypes(read, action.filter);
                for (std::uintptr_t index; (index = ReadUnsignedLeb128(allowed)) != 0;) {
                    const Fault fault = CheckHandlerType(read, index, type);
                    if (fault != Fault::None) {
                        Problem(found, "a type let pass " + Where(image, table), fault);
                        break;
                    }
                    CheckType(image, type, found);
                }
            }
            record = action.next;
        }
    }
    if (at != read.actions) {
        Problem(found, "call entries past their end " + Where(image, table));
    }
}

void CheckDescriptionAt(const Image& image, const unsigned char* record, bool past_end,
                        Findings& found) {
    Description description;
    if (const Fault fault = CheckDescription(record, description); fault != Fault::None) {
        Problem(found, "description " + Where(image, record), fault);
        return;
    }
    ++found.descriptions;
    // The linker keeps the records of functions it dropped, with a start of zero: they
    // are never looked up.
    if (!image.Holds(description.start)) {
        return;
    }
    if (!image.Holds(description.start + description.range - 1)) {
        Problem(found, "a function that ends outside the program " + Where(image, record));
    }
    if (past_end) {
        // Past the end record the lookup never finds it: harmless only for code that
        // jumps on to another function, as it is never a return address.
        const unsigned char* code = reinterpret_cast<const unsigned char*>(description.start);
        ++found.past_end;
        if (description.range > 8 || (code[0] != 0xE9 && code[0] != 0xEB) ||
            description.data_area != 0) {
            Problem(found, "a function past the end record " + Where(image, record));
        }
    } else if (FindFrame(image.At(image.tables_begin), description.start).description != record) {
        Problem(found, "a function whose lookup finds another record " + Where(image, record));
    }
    // Every return address the function can hold: each instruction up to the end.
    for (std::uintptr_t pc = description.start + 1; pc <= description.start + description.range;
         ++pc) {
        FrameRules rules;
        const Fault fault = CheckRules(description, pc, rules);
        ++found.addresses;
        if (fault != Fault::None) {
            Problem(found, "instructions of description " + Where(image, record), fault);
            return;
        }
        const RegisterRule& returns = rules.registers[description.common.return_address_column];
        if (description.common.return_address_column >= kFrameRegisters ||
            returns.kind == RegisterRule::Kind::Undefined) {
            Problem(found, "no return address " + Where(image, record));
            return;
        }
    }
    if (description.data_area != 0) {
        CheckHandlerTable(image, description, found);
    }
}

Findings Check(const Image& image) {
    Findings found;
    const unsigned char* record = image.At(image.tables_begin);
    const unsigned char* end = image.At(image.tables_end);
    bool past_end = false;
    while (record + 4 <= end) {
        const std::uint32_t length = Word(record);
        if (length == 0) { // the end record: the linker may have put more after it
            past_end = true;
            record += 4;
            continue;
        }
        if (length == 0xFFFFFFFF) {
            Problem(found, "a record of the 64-bit format " + Where(image, record), Fault::Wide);
            break;
        }
        if (record + 4 + length > end) {
            Problem(found, "a record past the tables' end " + Where(image, record));
            break;
        }
        if (Word(record + 4) == 0) {
            CommonRecord common;
            if (const Fault fault = CheckCommon(record, common); fault != Fault::None) {
                Problem(found, "common record " + Where(image, record), fault);
            }
            ++found.commons;
        } else {
            CheckDescriptionAt(image, record, past_end, found);
        }
        record += 4 + length;
    }
    return found;
}

std::string Report(const Findings& found) {
    std::string text =
        std::to_string(found.commons) + " common records, " + std::to_string(found.descriptions) +
        " descriptions, rules at " + std::to_string(found.addresses) + " addresses, " +
        std::to_string(found.handler_tables.size()) + " handler tables, " +
        std::to_string(found.calls) + " call entries, " + std::to_string(found.cleanups) +
        " cleanups, " + std::to_string(found.allowed_lists) + " lists of types let pass, " +
        std::to_string(found.past_end) + " descriptions past the end; encodings";
    for (const std::string& encodings : found.header_encodings) {
        text += " " + encodings;
    }
    text += "; handlers for:";
    for (const auto& [name, count] : found.handler_types) {
        text += " " + name + " x" + std::to_string(count);
    }
    return text;
}

std::vector<std::string> Programs() {
    std::vector<std::string> programs = {INSTALL_EXE};
#ifdef SHIPPED_INSTALL_EXE
    programs.push_back(SHIPPED_INSTALL_EXE);
#endif
    return programs;
}

TEST(ProgramTables, EveryTableOfTheProgramIsOneItsExceptionSupportReads) {
    for (const std::string& path : Programs()) {
        SCOPED_TRACE(path);
        const Image image = Load(path);
        ASSERT_NE(image.tables_end, 0u);
        const Findings found = Check(image);
        for (const std::string& problem : found.problems) {
            ADD_FAILURE() << problem;
        }
        // The program raises its own errors and takes them: the tables must hold them.
        EXPECT_GE(found.commons, 1u);
        EXPECT_GT(found.descriptions, 100u);
        EXPECT_GT(found.handler_tables.size(), 10u);
        EXPECT_GT(found.handler_types.count("N9installer5ErrorE"), 0u);
        std::printf("%s: %s\n", path.c_str(), Report(found).c_str());
    }
}

// The first description whose instructions and handler table are both there to spoil.
const unsigned char* DescriptionWithHandlers(const Image& image, Description& description) {
    const unsigned char* record = image.At(image.tables_begin);
    for (std::uint32_t length; (length = Word(record)) != 0; record += 4 + length) {
        if (Word(record + 4) != 0 && CheckDescription(record, description) == Fault::None &&
            image.Holds(description.start) && description.data_area != 0 &&
            description.instructions < description.end && description.instructions[0] != 0) {
            return record;
        }
    }
    return nullptr;
}

// The check finds one spoilt byte: an instruction the unwinder does not know, an
// encoding the unwinding routine does not know.
TEST(ProgramTables, OneUnknownInstructionOrEncodingIsFound) {
    const Image original = Load(INSTALL_EXE);
    ASSERT_NE(original.tables_end, 0u);
    ASSERT_TRUE(Check(original).problems.empty());
    Description description;
    const unsigned char* record = DescriptionWithHandlers(original, description);
    ASSERT_NE(record, nullptr);
    const std::size_t instruction = description.instructions - original.At(0);
    const std::size_t table =
        description.data_area - reinterpret_cast<std::uintptr_t>(original.At(0));

    const struct {
        const char* what;
        std::size_t offset;
        unsigned char planted;
        const char* found;
    } cases[] = {
        // A rule given as an offset from the frame that the unwinder has no use for.
        {"instruction", instruction, 0x14, "instructions of description"},
        // Landing pads counted from an aligned address.
        {"landing pad encoding", table, 0x50, "handler table"},
        // Types by a variable-length value: not found by their index.
        {"type encoding", table + 1, 0x01, "handler table"},
    };
    ASSERT_EQ(*original.At(table), kEncodingOmitted); // the type encoding follows
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Image spoilt = Load(INSTALL_EXE); // laid out anew: relocated to where it lies
        *spoilt.At(c.offset) = c.planted;
        const Findings found = Check(spoilt);
        ASSERT_EQ(found.problems.size(), 1u) << Report(found);
        EXPECT_EQ(found.problems[0].rfind(c.found, 0), 0u) << found.problems[0];
    }
}

// The type information of the first handler for a type the program names.
std::uintptr_t FirstHandlerType(const Image& image) {
    const unsigned char* record = image.At(image.tables_begin);
    for (std::uint32_t length; (length = Word(record)) != 0; record += 4 + length) {
        Description description;
        HandlerTable read;
        if (Word(record + 4) == 0 || CheckDescription(record, description) != Fault::None ||
            description.data_area == 0 ||
            CheckHandlerTable(reinterpret_cast<const unsigned char*>(description.data_area),
                              description.start, read) != Fault::None) {
            continue;
        }
        for (const unsigned char* at = read.calls; at < read.actions;) {
            const CallEntry call = ReadCall(read, at);
            if (call.action == 0) {
                continue;
            }
            const Action action = ReadAction(read.actions + call.action - 1);
            std::uintptr_t type = 0;
            if (action.filter > 0 &&
                CheckHandlerType(read, static_cast<std::uintptr_t>(action.filter), type) ==
                    Fault::None &&
                type != 0) {
                return type;
            }
        }
    }
    return 0;
}

// And a handler's type that is no type information the runtime knows.
TEST(ProgramTables, AHandlersTypeThatIsNoTypeInformationIsFound) {
    Image spoilt = Load(INSTALL_EXE);
    ASSERT_NE(spoilt.tables_end, 0u);
    const std::uintptr_t type = FirstHandlerType(spoilt);
    ASSERT_TRUE(spoilt.Holds(type, 4));
    std::memset(reinterpret_cast<void*>(type), 0, 4); // its table of functions gone
    const Findings found = Check(spoilt);
    ASSERT_FALSE(found.problems.empty());
    for (const std::string& problem : found.problems) {
        EXPECT_EQ(problem.rfind("a handler's type", 0), 0u) << problem;
    }
}

} // namespace
} // namespace installer::runtime
