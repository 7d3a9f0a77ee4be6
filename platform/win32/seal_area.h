#pragma once

#include <string>

namespace installer::platform::win32 {

// The seal payload as the running image holds it.
std::string SealPayload();

} // namespace installer::platform::win32
