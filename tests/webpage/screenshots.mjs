// Pictures of the page as served: 1280x800 light and dark, 360x740 (a phone).
//   node tests/webpage/screenshots.mjs [folder]    (default build/web/shots/)
import { mkdir } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { goto, launch, repoRoot, requireBuilt, waitReport } from './harness.mjs';
import { startServer } from './server.mjs';

requireBuilt();
const folder = resolve(process.argv[2] ?? join(repoRoot, 'build/web/shots'));
await mkdir(folder, { recursive: true });
const server = await startServer();
const browser = await launch();
try {
  for (const [name, width, height, scheme] of [['page-1280x800-light', 1280, 800, 'light'],
                                               ['page-1280x800-dark', 1280, 800, 'dark'],
                                               ['page-360x740-light', 360, 740, 'light']]) {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    await goto(page, server.origin + '/');
    await waitReport(page);
    const file = join(folder, `${name}.png`);
    await page.screenshot({ path: file });
    console.log(file);
    await page.close();
  }
} finally {
  await browser.close();
  await server.close();
}
