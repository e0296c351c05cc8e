#include "frontend/artwork.h"

#include "ganvor/artwork.inc"

namespace ganvor::frontend {

std::span<const std::uint8_t> artworkBytes(Artwork artwork) {
  switch (artwork) {
    case Artwork::taobaoBadge: return kTaobaoBadge;
    case Artwork::tmallBadge: return kTmallBadge;
    case Artwork::alibabaBadge: return kAlibabaBadge;
    case Artwork::pinduoduoBadge: return kPinduoduoBadge;
    case Artwork::informationSign: return kInformationSign;
    case Artwork::previewPlaceholder: return kPreviewPlaceholder;
    case Artwork::loadingAnimation: return kLoadingAnimation;
    case Artwork::none: break;
  }
  return {};
}

std::span<const std::uint8_t> programIconPng(int size) {
  switch (size) {
    case 16: return kProgramIcon16;
    case 24: return kProgramIcon24;
    case 32: return kProgramIcon32;
    case 48: return kProgramIcon48;
    case 64: return kProgramIcon64;
    case 128: return kProgramIcon128;
    case 256: return kProgramIcon256;
    default: return {};
  }
}

}  // namespace ganvor::frontend
