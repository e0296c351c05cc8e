// What a test reads back from the folders the workers wrote.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ganvor::testing {

// What a name holds where the page gave "?", which Windows refuses in names.
#ifdef _WIN32
inline const std::string kRefusedCharacter = " ";
#else
inline const std::string kRefusedCharacter = "?";
#endif

// Every folder (ending in "/") and file under the folder, relative and
// sorted, in UTF-8.
inline std::vector<std::string> treeOf(const std::filesystem::path& folder) {
  std::vector<std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::u8string utf8 = std::filesystem::relative(entry.path(), folder).generic_u8string();
    std::string name(utf8.begin(), utf8.end());
    tree.push_back(entry.is_directory() ? name + "/" : name);
  }
  std::ranges::sort(tree);
  return tree;
}

inline std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace ganvor::testing
