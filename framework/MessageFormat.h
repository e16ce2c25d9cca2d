// printf-style formatting over a typed argument list. Each conversion takes the next argument
// only when one is left and its kind fits; otherwise the conversion is copied into the text as
// written. A format that asks for more than it was given therefore shows its own "%s" instead of
// reading past the arguments, and "%n" never writes anywhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

class FormatArg {
  public:
    enum Kind : uint8_t { kNone, kSigned, kUnsigned, kDouble, kString, kPointer };

    FormatArg() = default;
    FormatArg(const char* text) : kind_(kString), text_(text) {}
    FormatArg(char* text) : kind_(kString), text_(text) {}
    FormatArg(std::nullptr_t) : kind_(kString), text_(nullptr) {}
    FormatArg(double value) : kind_(kDouble), real_(value) {}
    FormatArg(float value) : kind_(kDouble), real_(value) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    FormatArg(T value) {
        SetInteger(value);
    }
    template <typename T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
    FormatArg(T value) {
        SetInteger(static_cast<std::underlying_type_t<T>>(value));
    }
    template <typename T>
    FormatArg(T* pointer) : kind_(kPointer), pointer_(pointer) {}

    Kind kind() const { return kind_; }
    // The value as its own type's bits: a negative int shown with %X gives eight digits.
    int64_t Signed() const { return integer_; }
    uint64_t Unsigned() const {
        return size_ >= 8 ? static_cast<uint64_t>(integer_)
                          : static_cast<uint64_t>(integer_) & ((uint64_t{1} << (8 * size_)) - 1);
    }
    double Real() const { return real_; }
    const char* Text() const { return text_; }
    const void* Pointer() const { return pointer_; }

  private:
    template <typename I>
    void SetInteger(I value) {
        kind_ = std::is_signed_v<I> ? kSigned : kUnsigned;
        size_ = sizeof(I);
        integer_ = static_cast<int64_t>(value);
    }

    Kind kind_ = kNone;
    uint8_t size_ = 0;
    int64_t integer_ = 0;
    double real_ = 0;
    const char* text_ = nullptr;
    const void* pointer_ = nullptr;
};

// Writes the formatted text into out (at most size - 1 bytes and a zero; nothing when size is
// 0); returns the number of bytes written. A null format gives an empty text.
size_t FormatText(char* out, size_t size, const char* format, const FormatArg* args, size_t count);
