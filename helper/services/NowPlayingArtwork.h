#pragma once

#include <filesystem>

#include "graphics/Image.h"
#include "mediaremote/MediaRemote.h"

namespace brimlet::nowplaying {

// The image that encoded artwork bytes hold; null when they do not decode. Main thread.
platform::ImageRef decodedArtwork(const platform::mediaremote::ByteBuffer& bytes);

// The workspace's icon for the file at `path`, an application's bundle; null for none.
platform::ImageRef fileIcon(const std::filesystem::path& path);

}  // namespace brimlet::nowplaying
