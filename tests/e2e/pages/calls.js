// The page calls of the bridge tests, by name: each settles as {ok: value} or {error: value}.
const CALLS = {
  open_https: ['plugin:opener|open_url', { url: 'https://example.com/from-page' }],
  open_file: ['plugin:opener|open_url', { url: 'file:///etc/passwd' }],
  reveal: ['plugin:opener|reveal_item_in_dir', { paths: ['/etc/hostname'] }],
  quote: ['quote_autostart_command', {}],
  tray: ['plugin:tray|set_title', { title: 'x' }],
};
window.makeCalls = async (invoke) => {
  const results = {};
  for (const [name, [key, args]] of Object.entries(CALLS)) {
    try {
      results[name] = { ok: await invoke(key, args) };
    } catch (error) {
      results[name] = { error: error instanceof Error ? String(error) : error };
    }
  }
  return results;
};
