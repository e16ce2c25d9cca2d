/*
 * Parses a bounded copy of the field's text with strtol and clamps the result, reporting errors
 * through the caller's lastError.
 */
#include "framework/DialogInt.h"

#include <cstdlib>
#include <cstring>

#include "framework/FrameworkErrors.h"

int g_lastFrameworkError = 0;

int ParseDialogInt(const char* text, int minimum, int maximum, bool strict, int* lastError) {
    *lastError = 0;
    // The zero fill supplies the NUL that strncpy omits when the text has 31 characters or more.
    char buffer[32] = {};
    if (text) std::strncpy(buffer, text, sizeof(buffer) - 1);
    if (buffer[0] == '\0') {
        *lastError = FR_EMPTY_FIELD;
        return minimum;
    }
    char* end = nullptr;
    long value = std::strtol(buffer, &end, 10);
    if (strict && *end != '\0') {
        *lastError = FR_NOT_A_NUMBER;
        return minimum;
    }
    if (value < minimum) return minimum;
    if (value > maximum) return maximum;
    return static_cast<int>(value);
}
