#pragma once
// The game keeps text and paths in UTF-8; Windows takes them in UTF-16.
#include <string>

namespace platform {

std::wstring widen(const std::string& utf8);
std::string narrow(const std::wstring& utf16);

}  // namespace platform
