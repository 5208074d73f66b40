#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "graphics/Image.h"
#include "url/Url.h"

namespace platform {

// The workspace's file icons and its opening of documents and URLs.
//
// Icons come from the desktop's icon themes: the file's type (or, for a path that does not
// exist, the type its name suggests) names icons through GIO, and the first one found in the
// installed Adwaita or hicolor theme is decoded, once per icon: files of one type share the
// same image. Null when no theme holds one.
//
// Opening launches nothing here: each request is recorded, one absolute URL a line, in the
// desktop-state folder ("workspace/open-requests"), where tests and tools that play the rest
// of the desktop read it. Any thread.

// The icon of the file at `path` as the file browser would show it.
ImageRef iconForFile(const std::filesystem::path& path);

// Asks for `url` to be opened with its default handler; false when the request could not be
// recorded (also when something other than a regular file lies where it is recorded).
bool openUrl(const Url& url);

// The requests recorded so far, oldest first, and forgetting them.
std::vector<std::string> openRequests();
void clearOpenRequests();

}  // namespace platform
