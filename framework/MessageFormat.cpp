/*
 * Expands a printf-style format from a list of typed arguments, so that an argument's kind is
 * checked before its value reaches snprintf. FormatText copies plain text through Writer and
 * rebuilds each conversion as a small directive of its own, which Writer prints. Arguments are
 * used from left to right, those for a '*' width or precision before the value itself. A
 * conversion that cannot be served appears in the output as it was written, and text beyond the
 * buffer is cut.
 */
#include "framework/MessageFormat.h"

#include <cstdio>
#include <cstring>

namespace {

// Appends to a fixed buffer and drops what does not fit. With size 0 nothing is written, not even
// the NUL, so the buffer pointer is then never used.
class Writer {
  public:
    Writer(char* out, size_t size) : out_(out), size_(size) {}
    void Put(const char* text, size_t length) {
        if (size_ == 0) return;
        size_t room = size_ - 1 - used_;
        if (length > room) length = room;
        std::memcpy(out_ + used_, text, length);
        used_ += length;
    }
    // One conversion through snprintf, cut to the room that is left.
    template <typename V>
    void Print(const char* directive, V value) {
        if (size_ == 0) return;
        // snprintf returns the uncut length, so it is limited to the room below: with size 10 and
        // 7 used, a five-character value stores 2 and used_ becomes 9, not 12.
        int written = std::snprintf(out_ + used_, size_ - used_, directive, value);
        if (written <= 0) return;
        size_t room = size_ - 1 - used_;
        used_ += static_cast<size_t>(written) < room ? static_cast<size_t>(written) : room;
    }
    // Returns the characters stored, not the length the full text would have had, so a cut cannot
    // be told from the result.
    size_t Finish() {
        if (size_ != 0) out_[used_] = '\0';
        return used_;
    }

  private:
    char* out_;
    size_t size_;
    // Never above size_ - 1 when size_ is not 0; this keeps a place for the NUL and the room
    // calculations from wrapping below zero.
    size_t used_ = 0;
};

bool IsIntegral(const FormatArg& arg) {
    return arg.kind() == FormatArg::kSigned || arg.kind() == FormatArg::kUnsigned;
}

// An integer narrowed as the format's length modifier asks (hh one byte, h two).
uint64_t Narrow(uint64_t value, int narrowTo) {
    // narrowTo is a count of bytes, 0 for no narrowing: 0x1FF with 1 gives 0xFF.
    return narrowTo ? value & ((uint64_t{1} << (8 * narrowTo)) - 1) : value;
}

// The casts bring the sign back from the narrower type: 200 with hh becomes -56.
int64_t NarrowSigned(int64_t value, int narrowTo) {
    if (narrowTo == 1) return static_cast<int8_t>(value);
    if (narrowTo == 2) return static_cast<int16_t>(value);
    return value;
}

}  // namespace

size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count) {
    Writer writer(out, size);
    if (!format) return writer.Finish();
    size_t next = 0;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            const char* run = p;
            while (*p && *p != '%') ++p;
            writer.Put(run, static_cast<size_t>(p - run));
            continue;
        }
        const char* start = p++;
        if (*p == '%') {
            writer.Put("%", 1);
            ++p;
            continue;
        }
        // The conversion is rebuilt for snprintf from its parts: flags, width, precision and a
        // conversion character; the length modifier is replaced by the argument's own width.
        char directive[48] = "%";
        size_t directiveLength = 1;
        bool ok = true;
        size_t taken = next;
        auto append = [&](const char* text, size_t length) {
            // Keeps the directive and its NUL inside the buffer. An overlong conversion only
            // clears ok; parsing goes on, so that p still passes its end and the whole of it can
            // be copied out as written.
            if (directiveLength + length >= sizeof(directive) - 4) {
                ok = false;
                return;
            }
            std::memcpy(directive + directiveLength, text, length);
            directiveLength += length;
            directive[directiveLength] = '\0';
        };
        // Writes the argument's value into the directive as digits: "%*d" with 5 and 42 becomes
        // "%5lld". A width of -5 gives "%-5lld", which left-justifies as C asks of a negative star
        // width.
        auto star = [&]() {
            if (taken >= count || !IsIntegral(args[taken])) {
                ok = false;
                return;
            }
            char number[24];
            int n = std::snprintf(number, sizeof(number), "%d",
                                  static_cast<int>(args[taken++].Signed()));
            append(number, static_cast<size_t>(n));
        };
        while (*p && std::strchr("-+ #0", *p)) append(p++, 1);
        if (*p == '*') {
            ++p;
            star();
        } else {
            while (*p >= '0' && *p <= '9') append(p++, 1);
        }
        if (*p == '.') {
            append(p++, 1);
            if (*p == '*') {
                ++p;
                star();
            } else {
                while (*p >= '0' && *p <= '9') append(p++, 1);
            }
        }
        int narrowTo = 0;
        // hh has to be tested before h, which would match its first letter. Only these two change
        // the value; the other modifiers are skipped, because integers are printed with "ll"
        // whatever the format said.
        if (p[0] == 'h' && p[1] == 'h') {
            narrowTo = 1;
            p += 2;
        } else if (*p == 'h') {
            narrowTo = 2;
            ++p;
        } else if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            p += 3;
        } else {
            while (*p && std::strchr("lLqjzt", *p)) ++p;
        }
        const char conversion = *p;
        // At the end of the format p stays on the NUL, so the outer loop stops there.
        if (conversion) ++p;
        // From here a null arg means that nothing fitting can be shown, and the cases below set it
        // for a wrong kind.
        const FormatArg* arg = ok && taken < count ? &args[taken] : nullptr;
        if (arg) {
            ++taken;
            switch (conversion) {
                case 'd':
                case 'i':
                    if (!IsIntegral(*arg))
                        arg = nullptr;
                    else {
                        append("lld", 3);
                        // The append just above can itself run out of room, so ok is tested again
                        // before printing.
                        if (ok)
                            writer.Print(directive, static_cast<long long>(NarrowSigned(
                                                   arg->kind() == FormatArg::kSigned
                                                       ? arg->Signed()
                                                       : static_cast<int64_t>(arg->Unsigned()),
                                                   narrowTo)));
                    }
                    break;
                case 'u':
                case 'o':
                case 'x':
                case 'X':
                    if (!IsIntegral(*arg))
                        arg = nullptr;
                    else {
                        char tail[4] = {'l', 'l', conversion, '\0'};
                        append(tail, 3);
                        if (ok)
                            writer.Print(directive, static_cast<unsigned long long>(
                                                   Narrow(arg->Unsigned(), narrowTo)));
                    }
                    break;
                case 'c':
                    if (!IsIntegral(*arg))
                        arg = nullptr;
                    else {
                        append("c", 1);
                        // Only the low byte is kept: 0x141 prints as 'A' (0x41).
                        if (ok) writer.Print(directive, static_cast<int>(arg->Unsigned() & 0xFF));
                    }
                    break;
                case 'e':
                case 'E':
                case 'f':
                case 'F':
                case 'g':
                case 'G':
                case 'a':
                case 'A':
                    if (arg->kind() != FormatArg::kDouble && !IsIntegral(*arg))
                        arg = nullptr;
                    else {
                        append(&conversion, 1);
                        // Integers are converted first, since snprintf would misread one passed
                        // for a floating-point conversion: 3 with "%.1f" prints 3.0.
                        double value = arg->kind() == FormatArg::kDouble ? arg->Real()
                                       : arg->kind() == FormatArg::kSigned
                                           ? static_cast<double>(arg->Signed())
                                           : static_cast<double>(arg->Unsigned());
                        if (ok) writer.Print(directive, value);
                    }
                    break;
                case 's':
                    // Nothing but a string is let through, as snprintf would follow any other
                    // value as an address. A null string prints "(null)", because C leaves that
                    // case undefined.
                    if (arg->kind() != FormatArg::kString)
                        arg = nullptr;
                    else {
                        append("s", 1);
                        if (ok) writer.Print(directive, arg->Text() ? arg->Text() : "(null)");
                    }
                    break;
                case 'p':
                    if (arg->kind() != FormatArg::kPointer && !IsIntegral(*arg))
                        arg = nullptr;
                    else {
                        append("p", 1);
                        const void* pointer = arg->kind() == FormatArg::kPointer
                                                  ? arg->Pointer()
                                                  : reinterpret_cast<const void*>(
                                                        static_cast<uintptr_t>(arg->Unsigned()));
                        if (ok) writer.Print(directive, pointer);
                    }
                    break;
                // "%n" must not reach snprintf, which would write a count through the argument.
                default:  // "%n", unknown conversions and a format that ends inside one
                    arg = nullptr;
                    break;
            }
        }
        // An argument of the wrong kind is still used up, so the conversions after it keep
        // their places; a conversion with nothing fitting to show stays as written.
        next = taken;
        // For "%d" given a string this puts out "%d" itself, and the next conversion goes on with
        // the argument after that string.
        if (!arg || !ok) writer.Put(start, static_cast<size_t>(p - start));
    }
    return writer.Finish();
}
