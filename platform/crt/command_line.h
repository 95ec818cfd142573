// ParamCount and ParamStr: the words of the command tail in the program segment prefix,
// each a run of characters above 20h.
#pragma once

#include <string>

#include "platform/machine/pc.h"

namespace crt {

int param_count(const platform::Pc& pc);
// The n-th word from 1; an empty text past the last one. ParamStr(0), the program's own
// name, is the full name that DOS puts behind the environment's strings.
std::string param_str(const platform::Pc& pc, int n);

}  // namespace crt
