/*
 * Keeps a folder of the in-memory file system in step with IndexedDB. loadStorage mounts the
 * folder and fills it from the browser; the outcome comes back through pondro_web_storage_loaded,
 * which records whether storage is kept and calls the waiting callback. After that,
 * keepStorageSoon starts a timer in JavaScript, and hiding or leaving the page writes at once.
 */
#include "engine/prefs/BrowserStorage.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace eng::web {
namespace {

// Writes within this long of each other go to IndexedDB together.
constexpr int kWriteBackMillis = 300;

std::function<void(bool, const std::string&)>& readyCallback() {
  static std::function<void(bool, const std::string&)> callback;
  return callback;
}

bool& kept() {
  static bool storageKept = false;
  return storageKept;
}

}  // namespace

void loadStorage(const std::string& folder, std::function<void(bool kept, const std::string& why)> ready) {
  // Stored first, because a failed mount reports back before loadStorage returns, while a load
  // that gets further reports later.
  readyCallback() = std::move(ready);
  // A write-back runs one at a time; a write during one asks for another after it.
  // clang-format off
  EM_ASM(
      {
        const folder = UTF8ToString($0);
        const done = function(error) {
          const why = error ? String(error.message || error) : "";
          const size = lengthBytesUTF8(why) + 1;
          const text = _malloc(size);
          stringToUTF8(why, text, size);
          Module._pondro_web_storage_loaded(error ? 0 : 1, text);
        };
        try {
          if (typeof indexedDB === "undefined" || !indexedDB) throw new Error("the browser has no IndexedDB");
          FS.mkdirTree(folder);
          FS.mount(IDBFS, {}, folder);
        } catch (error) {
          done(error);
          return;
        }
        const store = {};
        store.busy = false;
        store.again = false;
        store.timer = 0;
        store.write = function() {
          // A write may come from the page being hidden, ahead of the timer; clearing it avoids a
          // second write and lets soon() set a new one.
          clearTimeout(store.timer);
          store.timer = 0;
          if (store.busy) {
            store.again = true;
            return;
          }
          store.busy = true;
          FS.syncfs(
              false, function(error) {
                if (error) console.warn("pondro: the progress could not be written to the browser storage: " + error);
                store.busy = false;
                // However many requests came in during the write, one more write covers them.
                if (store.again) {
                  store.again = false;
                  store.write();
                }
              });
        };
        store.soon = function(millis) {
          // A running timer is not restarted: requests at 0, 100 and 250 ms all go out at 300.
          if (!store.timer) store.timer = setTimeout(store.write, millis);
        };
        FS.syncfs(
            true, function(error) {
              if (!error) {
                // Published before done() runs, since keepStorageSoon uses this object as soon as
                // kept() is true.
                Module["pondroStorage"] = store;
                window.addEventListener("pagehide", store.write);
                document.addEventListener(
                    "visibilitychange", function() {
                      if (document.visibilityState === "hidden") store.write();
                    });
              }
              done(error);
            });
      },
      folder.c_str());
  // clang-format on
}

void keepStorageSoon() {
  if (!kept()) return;
  EM_ASM({ Module["pondroStorage"].soon($0); }, kWriteBackMillis);
}

}  // namespace eng::web

extern "C" EMSCRIPTEN_KEEPALIVE void pondro_web_storage_loaded(int loaded, char* why) {
  std::string reason = why ? why : "";
  std::free(why);
  // Set before the callback, so that what it writes is already scheduled for IndexedDB.
  eng::web::kept() = loaded != 0;
  if (auto ready = std::move(eng::web::readyCallback())) ready(loaded != 0, reason);
}
