// Well-formed UTF-8: what a script line and an edit's text must be to be written as a line.
#pragma once

#include <string_view>

// No stray or cut sequences, overlong forms, surrogates or code points past U+10FFFF.
bool IsValidUtf8(std::string_view text);
