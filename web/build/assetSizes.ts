// Build step that checks the output is the three files the host embeds (index.html, one script, one
// stylesheet) and prints the brotli size (quality 11, as the host embeds them) of the script and the
// stylesheet against the page's size budget.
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

function isEmbeddedLayout(fileNames: string[]): boolean {
  const count = (pattern: RegExp) => fileNames.filter((name) => pattern.test(name)).length;
  return (
    fileNames.length === 3 &&
    count(/^index\.html$/) === 1 &&
    count(/^assets\/index-[\w-]+\.js$/) === 1 &&
    count(/^assets\/index-[\w-]+\.css$/) === 1
  );
}

export function assetSizes(): Plugin {
  return {
    name: "quorvane-asset-sizes",
    apply: "build",
    writeBundle(_options, bundle) {
      const fileNames = Object.keys(bundle);
      if (!isEmbeddedLayout(fileNames)) {
        this.error(`the build must write index.html, one script and one stylesheet; it wrote ${fileNames.join(", ")}`);
      }
      let overBudget = false;
      for (const [fileName, output] of Object.entries(bundle)) {
        const budget = budgets[fileName.slice(fileName.lastIndexOf("."))];
        if (budget === undefined) continue;
        const raw = output.type === "chunk" ? Buffer.from(output.code) : Buffer.from(output.source);
        const compressed = brotliSize(raw);
        overBudget ||= compressed > budget;
        console.log(
          `brotli ${fileName}: ${compressed} bytes (raw ${raw.length}; budget ${budget}${compressed > budget ? ", OVER" : ""})`,
        );
      }
      if (overBudget) this.error("the page's assets are over their brotli size budget");
    },
  };
}
