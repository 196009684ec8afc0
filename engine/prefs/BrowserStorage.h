#pragma once

#include <functional>
#include <string>

// The page's lasting storage: a folder of Emscripten's file system kept in the browser's
// IndexedDB. Only the web build has it.
namespace eng::web {

// Mounts `folder` on IndexedDB and reads what an earlier visit left there; then calls
// `ready` with true, or with false and the browser's reason when the browser keeps nothing
// for the page (some private modes): the folder then lives in memory only.
void loadStorage(const std::string& folder, std::function<void(bool kept, const std::string& why)> ready);

// Writes the folder back to IndexedDB shortly (writes close together make one), and at once
// when the page is hidden or left. Does nothing while storage is not kept.
void keepStorageSoon();

}  // namespace eng::web
