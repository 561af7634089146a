/*
 * Builds the bridge script by placing the call mark between two constant halves of JavaScript. The
 * script returns at once when window already owns __SHELLKIT_BRIDGE__, so a second injection keeps
 * the first bridge. Otherwise it defines a frozen bridge whose invoke posts the call and whose
 * callback table maps increasing numeric ids to page functions.
 */
#include "shellkit/kit/bridge_script.hpp"

namespace shellkit::detail {

namespace {

// Ends inside a single-quoted string literal, so the mark must hold no quote, backslash or line
// break; letters and digits keep it plain.
constexpr std::string_view BEFORE_MARK = R"js((() => {
  if (Object.prototype.hasOwnProperty.call(window, '__SHELLKIT_BRIDGE__')) return;
  const MARK = ')js";

// Any status but 200 throws the parsed body, so the page's promise rejects with the kit's error
// value; an empty body becomes null.
constexpr std::string_view AFTER_MARK = R"js(';
  // Taken now, so that a page replacing them later cannot see or change the calls.
  const post = window.fetch.bind(window);
  const encode = window.encodeURIComponent;
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const callbacks = new Map();
  let lastId = 0;
  const bridge = Object.freeze({
    invoke(key, args = {}, options = undefined) {
      // The whole call travels in the address: no body and no header, so one request and no
      // preflight. Arguments that JSON cannot hold are sent as none, as a body would be.
      const json = stringify(args);
      const query = json === undefined ? '' : '?' + encode(json);
      return post('shellkit-ipc://localhost/' + encode(key) + query + '#' + MARK, {
        method: 'POST',
      }).then((response) => response.text().then((text) => {
        const value = text === '' ? null : parse(text);
        if (response.status !== 200) throw value;
        return value;
      }));
    },
    transformCallback(fn, once = false) {
      lastId += 1;
      callbacks.set(lastId, { fn, once });
      return lastId;
    },
    runCallback(id, payload) {
      const entry = callbacks.get(id);
      if (entry === undefined) return;
      if (entry.once) callbacks.delete(id);
      entry.fn(payload);
    },
    unregisterCallback(id) {
      callbacks.delete(id);
    },
  });
  Object.defineProperty(window, '__SHELLKIT_BRIDGE__', {
    value: bridge, enumerable: false, writable: false, configurable: false,
  });
})();
)js";

}  // namespace

std::string bridge_script(std::string_view call_mark) {
  std::string script(BEFORE_MARK);
  script += call_mark;
  script += AFTER_MARK;
  return script;
}

}  // namespace shellkit::detail
