// report(name, value): hands a result to the test through the page server. Any origin may
// report; the body is plain text, so no preflight is needed.
window.report = (name, value) =>
  fetch('http://127.0.0.1:5174/report', {
    method: 'POST',
    body: JSON.stringify({ name, value: value === undefined ? null : value }),
  });
