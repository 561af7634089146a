// The page-global interface `window.shellkit`. Every call goes through the kit's bridge object,
// or through the handler that `mocks.mockIPC` installs for page tests.
(() => {
  // Module name to the command names that get a function, filled in when the kit is built.
  const COMMANDS = /*@COMMAND_TABLE@*/;

  const bridge = () => window.__SHELLKIT_BRIDGE__;
  let mockHandler = null;

  const invoke = (key, args = {}, options = undefined) =>
    mockHandler
      ? Promise.resolve().then(() => mockHandler(key, args, options))
      : bridge().invoke(key, args, options);

  const camelCase = (name) => name.replace(/_([a-z])/g, (_, letter) => letter.toUpperCase());

  // One function per command; each takes one arguments object and passes it on.
  const commandsOf = (module) =>
    Object.fromEntries(
      COMMANDS[module].map((name) => [
        camelCase(name),
        (args = {}) => invoke(`plugin:${module}|${name}`, args),
      ]),
    );

  // A kit-side object that the page holds by its id and releases with `close`.
  const resources = commandsOf("resources");
  class Resource {
    #rid;
    constructor(rid) {
      this.#rid = rid;
    }
    get rid() {
      return this.#rid;
    }
    close() {
      return resources.close({ rid: this.#rid });
    }
  }

  const core = {
    invoke,
    transformCallback: (callback, once = false) => bridge().transformCallback(callback, once),
    Resource,
  };

  const eventTarget = (target) =>
    typeof target === "string" ? { kind: "AnyLabel", label: target } : target;

  // Resolves to a function that stops the listening.
  const listen = async (event, handler, options = {}) => {
    const id = bridge().transformCallback(handler);
    const target = eventTarget(options.target ?? { kind: "Any" });
    const eventId = await invoke("plugin:event|listen", { event, target, handler: id });
    return () => {
      bridge().unregisterCallback(id);
      return invoke("plugin:event|unlisten", { event, eventId });
    };
  };

  const event = {
    ...commandsOf("event"),
    listen,
    once: (event, handler, options = {}) => {
      const listening = listen(
        event,
        (payload) => {
          listening.then((unlisten) => unlisten());
          handler(payload);
        },
        options,
      );
      return listening;
    },
    emit: (event, payload) => invoke("plugin:event|emit", { event, payload }),
    emitTo: (target, event, payload) =>
      invoke("plugin:event|emit_to", { target: eventTarget(target), event, payload }),
  };

  // The logical and the physical form of a size or a position; physical pixels are whole.
  const dpiPair = (first, second) => {
    class Logical {
      constructor(a, b) {
        this.type = "Logical";
        this[first] = a;
        this[second] = b;
      }
      toLogical() {
        return this;
      }
      toPhysical(scaleFactor) {
        return new Physical(Math.round(this[first] * scaleFactor),
                            Math.round(this[second] * scaleFactor));
      }
    }
    class Physical {
      constructor(a, b) {
        this.type = "Physical";
        this[first] = a;
        this[second] = b;
      }
      toLogical(scaleFactor) {
        return new Logical(this[first] / scaleFactor, this[second] / scaleFactor);
      }
      toPhysical() {
        return this;
      }
    }
    return [Logical, Physical];
  };
  const [LogicalSize, PhysicalSize] = dpiPair("width", "height");
  const [LogicalPosition, PhysicalPosition] = dpiPair("x", "y");

  const mocks = {
    // Answers every call with `handler(key, args, options)` instead of the bridge.
    mockIPC: (handler) => {
      mockHandler = handler;
    },
    clearMocks: () => {
      mockHandler = null;
    },
  };

  const window_ = commandsOf("window");
  const webview = commandsOf("webview");

  const members = {
    app: commandsOf("app"),
    core,
    dpi: { LogicalSize, PhysicalSize, LogicalPosition, PhysicalPosition },
    event,
    image: commandsOf("image"),
    menu: commandsOf("menu"),
    mocks,
    path: commandsOf("path"),
    tray: commandsOf("tray"),
    webview,
    // A window and its web view under one label: both modules' functions in one object.
    webviewWindow: { ...window_, ...webview },
    window: window_,
  };

  const shellkit = {};
  for (const [name, value] of Object.entries(members)) {
    Object.defineProperty(shellkit, name, { value, enumerable: true });
  }
  Object.defineProperty(window, "shellkit", { value: shellkit, enumerable: true });
})();
