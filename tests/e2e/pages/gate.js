// Bursts of page calls sent in one task, so that none is answered before the last is sent.
// Each burst settles as the count of each answer, {status, value} in JSON, or the error thrown.
const GATE_KEY = 'shellkit-ipc://localhost/' + encodeURIComponent('plugin:autostart|is_enabled');
const outcome = (call) => call.then(
  async (response) => JSON.stringify({ status: response.status, value: JSON.parse(await response.text()) }),
  (error) => 'thrown: ' + String(error));
const count = async (calls) => {
  const counts = {};
  for (const end of await Promise.all(calls.map(outcome))) counts[end] = (counts[end] || 0) + 1;
  return counts;
};
// n calls posted to the bridge scheme directly, as any frame or worker can.
self.directCalls = (n) => Array.from({ length: n }, () => fetch(GATE_KEY + '?%7B%7D', { method: 'POST' }));
