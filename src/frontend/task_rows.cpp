#include "frontend/task_rows.h"

#include "frontend/trimmed.h"
#include "os/file_system.h"
#include "pipeline/item_pipeline.h"

namespace ganvor::frontend {

std::string failuresToolTip(const std::vector<std::string>& failures) {
  constexpr std::size_t kShownFailures = 20;
  if (failures.empty()) return {};
  std::string tip = "失败的文件：";
  for (std::size_t i = 0; i < failures.size() && i < kShownFailures; ++i) tip += "\n" + failures[i];
  if (failures.size() > kShownFailures) tip += "\n……另有" + std::to_string(failures.size() - kShownFailures) + "个";
  return tip;
}

RowState rowState(const ItemPipeline& pipeline, int row) {
  RowState state{.folder = {}, .hasFailedPictures = pipeline.hasFailedPictures(row)};
  Text folder = pipeline.itemFolderOf(row);
  if (!folder.empty() && os::pathKind(folder) == os::PathKind::folder) state.folder = os::nativePath(folder);
  return state;
}

std::vector<RowMenuEntry> rowMenu(const RowState& state) {
  return {{RowCommand::openFolder, "打开文件夹", !state.folder.empty()},
          {RowCommand::retryFailedPictures, "重新下载失败的图片", state.hasFailedPictures},
          {RowCommand::copyLink, "复制链接", true}};
}

DropMeaning dropMeaning(const Drag& drag, bool takesLinks) {
  if (!drag.localFiles.empty()) return {DropMeaning::Kind::pageFile, drag.localFiles.front()};
  if (!takesLinks) return {};
  std::string_view text = trimmed(drag.text);
  std::string link =
      drag.addresses.empty() ? std::string(trimmed(text.substr(0, text.find('\n')))) : drag.addresses.front();
  if (link.empty()) return {};
  return {DropMeaning::Kind::link, link};
}

}  // namespace ganvor::frontend
