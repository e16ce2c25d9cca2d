#pragma once

// Reads a whole number typed into a dialog field: an empty text gives the minimum and the last
// error 61454; with strict set, characters after the number give the minimum and 61455;
// otherwise the number clamped into [minimum, maximum]. Only the first 31 characters count.
int ParseDialogInt(const char* text, int minimum, int maximum, bool strict, int* lastError);
