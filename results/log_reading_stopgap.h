// Stand-in for the engine's log reading until it is shared: the same declaration.
#pragma once

#include <functional>
#include <string>
#include <string_view>

void ReadLogLines(const std::string& path,
                  const std::function<void(std::string_view line)>& onLine);
