// Build step that prints the brotli size (quality 11, as the host embeds them) of every script and
// stylesheet the build wrote, against the page's size budget.
import { brotliCompressSync, constants } from "node:zlib";
import type { Plugin } from "vite";

const budgets: Record<string, number> = { ".js": 98.7 * 1000, ".css": 5 * 1000 };

export function brotliSize(bytes: Uint8Array): number {
  return brotliCompressSync(bytes, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 11,
      [constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
    },
  }).length;
}

export function assetSizes(): Plugin {
  return {
    name: "quorvane-asset-sizes",
    apply: "build",
    writeBundle(_options, bundle) {
      for (const [fileName, output] of Object.entries(bundle)) {
        const extension = fileName.slice(fileName.lastIndexOf("."));
        const budget = budgets[extension];
        if (budget === undefined) continue;
        const raw = output.type === "chunk" ? Buffer.from(output.code) : Buffer.from(output.source);
        const compressed = brotliSize(raw);
        const verdict = compressed <= budget ? "within" : "OVER";
        console.log(
          `brotli ${fileName}: ${compressed} bytes (raw ${raw.length}; ${verdict} the budget of ${budget})`,
        );
        if (compressed > budget) process.exitCode = 1;
      }
    },
  };
}
