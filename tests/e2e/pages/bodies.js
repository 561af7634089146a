// Page calls with every kind of request body that a page, a frame or a worker can send (the
// bridge reads none of them). Each is the autostart query in the bridge's address form, which
// the policy admits from the development origin, and settles as {status, value} or, when the
// engine refuses to send it, as {thrown}.
const KEY = 'plugin:autostart|is_enabled';
const ADDRESS = 'shellkit-ipc://localhost/' + encodeURIComponent(KEY);
const ARGS = '{}';
const bytes = () => new TextEncoder().encode(ARGS);
const formData = (value, filename) => {
  const form = new FormData();
  if (filename === undefined) form.append('args', value);
  else form.append('args', value, filename);
  return form;
};
const BODIES = {
  string: () => ARGS,
  empty: () => undefined,
  blob: () => new Blob([ARGS]),
  typed_blob: () => new Blob([ARGS], { type: 'application/json' }),
  file: () => new File([ARGS], 'args.json'),
  form_data_text: () => formData(ARGS),
  form_data_blob: () => formData(new Blob([ARGS]), 'args.json'),
  array_buffer: () => bytes().buffer,
  typed_array: () => bytes(),
  url_search_params: () => new URLSearchParams({ args: ARGS }),
  readable_stream: () => new ReadableStream({
    start(controller) {
      controller.enqueue(bytes());
      controller.close();
    },
  }),
};

const send = async (address, body) => {
  try {
    const response = await fetch(address, { method: 'POST', body, duplex: 'half' });
    return { status: response.status, value: JSON.parse(await response.text()) };
  } catch (error) {
    return { thrown: String(error) };
  }
};

self.callWithEveryBody = async () => {
  const results = {};
  for (const [kind, make] of Object.entries(BODIES)) {
    results[kind] = await send(ADDRESS + '?' + encodeURIComponent(ARGS), make());
  }
  return results;
};

// Arguments that are not JSON, and arguments one byte over the bound, each with a Blob body.
self.callWithBadArguments = async () => ({
  not_json: await send(ADDRESS + '?' + encodeURIComponent('{not json'), new Blob(['\u00ff{'])),
  too_large: await send(ADDRESS + '?' + 'a'.repeat(16 * 1024 * 1024 + 1), new Blob([ARGS])),
});
