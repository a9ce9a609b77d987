#pragma once

#include "core/registry/registry.h"

#include <cstdint>
#include <string>

// How "any value" becomes registry data, the way the program's old basic dialect converted it.
namespace velisto::registry
{

// Text of a value: a number in decimal, a boolean as "True" or "False".
std::string valueText(const Value &value);

// A 32-bit integer of a value: fractions round half to even, a boolean is -1 or 0, text is read
// as a decimal number. Returns 0, StatusInvalidParameter or StatusArithmeticOverflow.
int valueDword(const Value &value, std::int32_t &out);

} // namespace velisto::registry
