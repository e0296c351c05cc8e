// What a test reads back from the folders the workers wrote.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace ganvor::testing {

// Every folder (ending in "/") and file under the folder, relative and sorted.
inline std::vector<std::string> treeOf(const std::filesystem::path& folder) {
  std::vector<std::string> tree;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    std::string name = std::filesystem::relative(entry.path(), folder).generic_string();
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
