// A dedicated worker: it has no bridge object, and page scripts do not run in it.
importScripts('/bodies.js');
callWithEveryBody().then((results) => postMessage(results));
