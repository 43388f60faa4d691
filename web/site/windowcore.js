// The calculator window's arithmetic from vornaquist-window.wasm: a
// standalone module of a few exports, small enough to compile at once so
// the page shows N before the planner's module is ready.
//   const core = windowCore(bytes);          // an ArrayBuffer, Uint8Array or WebAssembly.Module
//   core.calculate(1, 1, '10000', 'day', '1.0')
//     -> { n: '38416', rateCaption: 'per 10000 per day', unitCaption: 'person-days', failure: '' }
//   core.step('1.0', true) -> '1.5'

const encoder = new TextEncoder();
const decoder = new TextDecoder();

export function windowCore(bytes) {
  let exports;
  const memory = () => new Uint8Array(exports.memory.buffer);
  // The C library asks for the environment once; there is none.
  const imports = {
    env: { emscripten_notify_memory_growth() {} },
    wasi_snapshot_preview1: {
      environ_sizes_get(count, size) {
        new DataView(exports.memory.buffer).setUint32(count, 0, true);
        new DataView(exports.memory.buffer).setUint32(size, 0, true);
        return 0;
      },
      environ_get() {
        return 0;
      },
      proc_exit(code) {
        throw new Error(`the calculator module stopped (${code})`);
      },
    },
  };
  // Compiled here, on the page's thread: the module is small, and N is
  // wanted before the first paint.
  const module = bytes instanceof WebAssembly.Module ? bytes : new WebAssembly.Module(bytes);
  exports = new WebAssembly.Instance(module, imports).exports;
  exports._initialize();

  function put(texts) {
    const encoded = texts.map((t) => encoder.encode(t));
    let at = exports.vq_input();
    for (const e of encoded) {
      memory().set(e, at);
      at += e.length;
    }
    return encoded.map((e) => e.length);
  }
  function answer(length) {
    if (length < 0) throw new RangeError('the texts are too long for the calculator');
    const at = exports.vq_output();
    return decoder.decode(memory().slice(at, at + length));
  }

  return {
    calculate(events, error, denominatorText, unitText, designEffectText) {
      const lengths = put([denominatorText, unitText, designEffectText]);
      const [n, rateCaption, unitCaption, failure] = answer(
        exports.vq_calculate(events | 0, error | 0, ...lengths),
      ).split('\0');
      return { n, rateCaption, unitCaption, failure };
    },
    step(designEffectText, up) {
      const [length] = put([designEffectText]);
      return answer(exports.vq_step(length, up ? 1 : 0));
    },
  };
}
