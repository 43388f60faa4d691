// The plan in the address: only what differs from the window's starting
// values is written, so a plain link opens the calculator as it starts.
export const defaults = Object.freeze({
  events: '1',
  denominator: '10000',
  unit: 'day',
  error: '1',
  de: '1.0',
  question: 'error',
  relative: '20',
  pt: '',
  level: '95',
  analysis: 'exact',
  target: '80',
  followup: '',
  loss: '',
});

export const state = { ...defaults };

// As the window reads its spin boxes: the whole text as a decimal integer
// (a sign and digits), otherwise the minimum.
export function readWhole(text, minimum) {
  if (!/^[+-]?\d+$/.test(text)) return minimum;
  const value = Number(text);
  return value > 2147483647 || value < -2147483648 ? minimum : value;
}

export function queryFromState(values) {
  const query = new URLSearchParams();
  for (const key of Object.keys(defaults))
    if (values[key] !== defaults[key]) query.set(key, values[key]);
  return query.toString();
}

export function stateFromQuery(search) {
  const query = new URLSearchParams(search);
  const values = { ...defaults };
  for (const key of Object.keys(defaults)) {
    const value = query.get(key);
    if (value !== null) values[key] = value;
  }
  return values;
}
